#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <cmath>

#include "sheet/templates/text_area.hpp"

namespace {

// The template's own text area is where its printer prints: no margin inside it unless asked.
double marginOf(const SheetTemplate& sheet, std::optional<double> margin) {
    if (margin) {
        return *margin;
    }
    if (sheet.markupMargin > 0) {
        return sheet.markupMargin;
    }
    return sheet.markupRect ? 0 : DEFAULT_MARGIN;
}

// Only a rectangle is cut along its lines and holed by its circles: on other shapes they mark,
// they do not part.
LabelOutline outlineOf(const SheetTemplate& sheet) {
    LabelOutline outline{sheet.shape,      sheet.labelWidth,  sheet.labelHeight,
                         sheet.discRadius, sheet.holeRadius,  {},
                         sheet.markupRect, sheet.cornerRadius};
    if (sheet.shape == LabelShape::rectangle) {
        outline.holes = sheet.markupCircles;
        std::copy_if(sheet.markupLines.begin(), sheet.markupLines.end(),
                     std::back_inserter(outline.cuts), [&](const CutLine& line) {
                         return cutsAcross(line, sheet.labelWidth, sheet.labelHeight);
                     });
    }
    return outline;
}

bool isPlainRectangle(const LabelOutline& outline, double margin) {
    return outline.shape == LabelShape::rectangle && outline.cuts.empty() &&
           outline.holes.empty() && !outline.printableArea &&
           !cornersCutTheMargin(outline.cornerRadius, margin);
}

TextInsets insetsOf(const LabelOutline& outline, const Rect& area) {
    return TextInsets{area.x, area.y, outline.width - (area.x + area.width),
                      outline.height - (area.y + area.height)};
}

// Several grids on one sheet are read like one: top row first, each row left to right. Tops
// a rounding of the template apart are one row: JAC F-32102 puts its right-hand group
// 0.05 mm higher than its left.
void sortInReadingOrder(std::vector<Rect>& labels) {
    std::stable_sort(labels.begin(), labels.end(),
                     [](const Rect& one, const Rect& other) { return one.y < other.y; });
    for (auto row = labels.begin(); row != labels.end();) {
        double top = row->y;
        auto next = std::find_if(row, labels.end(),
                                 [&](const Rect& label) { return label.y > top + EDGE_ALLOWANCE; });
        std::stable_sort(row, next,
                         [](const Rect& one, const Rect& other) { return one.x < other.x; });
        row = next;
    }
}

} // namespace

SheetGeometry geometryOf(const SheetTemplate& sheet, std::optional<double> margin) {
    SheetGeometry geometry{
        sheet.paperWidth, sheet.paperHeight, {}, marginOf(sheet, margin), sheet.cornerRadius};
    for (const LabelGrid& grid : sheet.grids) {
        for (int row = 0; row < grid.down; ++row) {
            for (int column = 0; column < grid.across; ++column) {
                geometry.labels.push_back(Rect{grid.x0 + column * grid.dx, grid.y0 + row * grid.dy,
                                               sheet.labelWidth, sheet.labelHeight});
            }
        }
    }
    sortInReadingOrder(geometry.labels);
    geometry.outline = outlineOf(sheet);
    if (!isPlainRectangle(geometry.outline, geometry.markupMargin)) {
        geometry.textInsets =
            insetsOf(geometry.outline, textAreaOf(geometry.outline, geometry.markupMargin));
    }
    return geometry;
}

bool isRoll(const SheetGeometry& sheet) {
    if (sheet.labels.size() != 1) {
        return false;
    }
    const Rect& label = sheet.labels.front();
    return std::fabs(label.width - sheet.pageWidth) <= EDGE_ALLOWANCE &&
           std::fabs(label.height - sheet.pageHeight) <= EDGE_ALLOWANCE;
}

bool leavesPaper(const Rect& rect, double paperWidth, double paperHeight) {
    return rect.x < -EDGE_ALLOWANCE || rect.y < -EDGE_ALLOWANCE ||
           rect.x + rect.width > paperWidth + EDGE_ALLOWANCE ||
           rect.y + rect.height > paperHeight + EDGE_ALLOWANCE;
}
