/*
 * Decides whether a sheet template can be printed and, if not, puts the reason in words. A problem
 * recorded while the templates were loaded wins; otherwise the grids are laid out through
 * geometryOf and checked for repeats, labels off the paper and overlaps, and the first finding is
 * returned. A template that isPrintableSheet refuses gets an empty reason here, so callers have to
 * ask that question as well.
 */
#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Rectangles that share more than the allowance across both of their sides.
bool overlap(const Rect& one, const Rect& other) {
    // Boxes 100 points wide at x 0 and 98 share 2 points, less than the allowance of about 2.84,
    // so they do not count as overlapping.
    return one.x + one.width > other.x + EDGE_ALLOWANCE &&
           other.x + other.width > one.x + EDGE_ALLOWANCE &&
           one.y + one.height > other.y + EDGE_ALLOWANCE &&
           other.y + other.height > one.y + EDGE_ALLOWANCE;
}

bool offPaper(const SheetTemplate& sheet, const Rect& label) {
    return leavesPaper(label, sheet.paperWidth, sheet.paperHeight);
}

// Compares exactly; grids that differ by a trace are left to the overlap check.
bool sameGrid(const LabelGrid& one, const LabelGrid& other) {
    return one.across == other.across && one.down == other.down && one.x0 == other.x0 &&
           one.y0 == other.y0 && one.dx == other.dx && one.dy == other.dy;
}

// Runs before the overlap check, which would also catch a repeat but name two labels instead of
// the two layouts. Layouts are numbered from 1.
std::string repeatedLayout(const SheetTemplate& sheet) {
    for (std::size_t i = 0; i < sheet.grids.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (sameGrid(sheet.grids[i], sheet.grids[j])) {
                return "its layout " + std::to_string(i + 1) + " repeats layout " +
                       std::to_string(j + 1) + ", which would print every label twice";
            }
        }
    }
    return "";
}

std::string labelsOffPaper(const SheetTemplate& sheet, const std::vector<Rect>& labels) {
    auto off = std::count_if(labels.begin(), labels.end(),
                             [&](const Rect& label) { return offPaper(sheet, label); });
    if (off == 0) {
        return "";
    }
    if (labels.size() == 1) {
        return "its one label lies partly or wholly off the paper";
    }
    return std::to_string(off) + " of its " + std::to_string(labels.size()) +
           " labels lie partly or wholly off the paper";
}

// Round labels and discs set in staggered rows have boxes that overlap where the circles
// do not: theirs must overlap too.
bool circlesOverlap(const SheetTemplate& sheet, const Rect& one, const Rect& other) {
    if (sheet.shape != LabelShape::round && sheet.shape != LabelShape::disc) {
        return true;
    }
    double diameter = sheet.shape == LabelShape::disc ? 2 * sheet.discRadius : sheet.labelWidth;
    // All boxes are the same size, so the distance between corners is the distance between
    // centres. Round labels 100 wide and offset by 50 and 87 are 100.3 apart: their boxes overlap,
    // their circles do not.
    double apart = std::hypot(one.x - other.x, one.y - other.y);
    return apart < diameter - EDGE_ALLOWANCE;
}

// Tries each pair once and stops at the first hit; the numbers count from 1 in the reading order
// that geometryOf gives.
std::string overlappingLabels(const SheetTemplate& sheet, const std::vector<Rect>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (overlap(labels[i], labels[j]) && circlesOverlap(sheet, labels[i], labels[j])) {
                return "its labels " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                       " overlap, which would print one address over another";
            }
        }
    }
    return "";
}

// Why a sheet's geometry cannot be printed, or nothing.
std::string geometryProblem(const SheetTemplate& sheet) {
    // Keeps templates without usable sizes or grids away from the geometry below.
    if (!isPrintableSheet(sheet)) {
        return "";
    }
    if (sheet.shape == LabelShape::disc && sheet.holeRadius >= sheet.discRadius) {
        return "its discs' hole is as large as the disc";
    }
    std::string problem = repeatedLayout(sheet);
    if (!problem.empty()) {
        return problem;
    }
    std::vector<Rect> labels = geometryOf(sheet).labels;
    problem = labelsOffPaper(sheet, labels);
    return problem.empty() ? overlappingLabels(sheet, labels) : problem;
}

} // namespace

int labelCount(const SheetTemplate& sheet) {
    int count = 0;
    for (const LabelGrid& grid : sheet.grids) {
        count += grid.across * grid.down;
    }
    return count;
}

std::string problemOf(const SheetTemplate& sheet) {
    return sheet.problem.empty() ? geometryProblem(sheet) : sheet.problem;
}

bool isPrintableSheet(const SheetTemplate& sheet) {
    return sheet.shape != LabelShape::other && labelCount(sheet) > 0 && sheet.paperWidth > 0 &&
           sheet.paperHeight > 0 && sheet.labelWidth > 0 && sheet.labelHeight > 0;
}
