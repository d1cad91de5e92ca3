/*
 * Finds printable sheets by a piece of text and sets sheets out as an aligned table.
 * matchingSheets and templateListing build their text from the same small helpers, so what the
 * table shows of a usable sheet can also be searched for. The pointers returned refer into the
 * TemplateDatabase, which must stay alive and unchanged while they are in use.
 */
#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <cstdio>

#include "sheet/base/lengths.hpp"
#include "sheet/templates/template_names.hpp"

namespace {

// Rectangles, the most of the listing, are named by no word of their own.
std::string shapeText(const SheetTemplate& sheet) {
    switch (sheet.shape) {
    case LabelShape::round:
        return " round";
    case LabelShape::ellipse:
        return " oval";
    case LabelShape::disc:
        return " disc";
    default:
        return "";
    }
}

// A roll or a full-page label is one a page.
std::string gridText(const SheetTemplate& sheet) {
    if (labelCount(sheet) == 1) {
        return "1" + shapeText(sheet) + " a page";
    }
    // Grids of 3 x 7 and 2 x 1 on a disc sheet give "3 x 7 + 2 x 1 disc"; a sheet of one label has
    // already returned.
    std::string text;
    for (const LabelGrid& grid : sheet.grids) {
        text += (text.empty() ? "" : " + ") + std::to_string(grid.across) + " x " +
                std::to_string(grid.down);
    }
    return text + shapeText(sheet);
}

std::string millimetres(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points / POINTS_PER_MM);
    return text;
}

std::string sizeText(const SheetTemplate& sheet) {
    return millimetres(sheet.labelWidth) + " x " + millimetres(sheet.labelHeight) + " mm";
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string padded(const std::string& text, std::size_t width) {
    // The test keeps the unsigned difference from wrapping when the text is wider than the column.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string descriptionOf(const SheetTemplate& sheet) {
    if (sheet.equivalentOf.empty()) {
        return sheet.description;
    }
    return sheet.description + " (same as " + sheet.brand + " " + sheet.equivalentOf + ")";
}

} // namespace

std::vector<const SheetTemplate*> matchingSheets(const TemplateDatabase& database,
                                                 std::string_view text) {
    std::string wanted = withoutBlanks(lowerCase(text));
    std::vector<const SheetTemplate*> sheets;
    for (const SheetTemplate& sheet : database.templates) {
        // The bars keep a search from matching across two fields. With case and blanks gone on
        // both sides, "3 X 7" looks for "3x7"; an empty text matches every printable sheet.
        std::string haystack =
            withoutBlanks(lowerCase(templateName(sheet) + "|" + sheet.paperName + "|" +
                                    gridText(sheet) + "|" + std::to_string(labelCount(sheet)) +
                                    " labels|" + sizeText(sheet) + "|" + descriptionOf(sheet)));
        if (isPrintableSheet(sheet) && haystack.find(wanted) != std::string::npos) {
            sheets.push_back(&sheet);
        }
    }
    return sheets;
}

std::string templateListing(const std::vector<const SheetTemplate*>& sheets) {
    std::vector<std::vector<std::string>> rows;
    for (const SheetTemplate* sheet : sheets) {
        std::string problem = problemOf(*sheet);
        // The refusal goes into the last column, which is not padded, so a long reason does not
        // widen the columns before it.
        std::string refused = problem.empty() ? "" : " [cannot be used: " + problem + "]";
        rows.push_back({templateName(*sheet), sheet->paperName, gridText(*sheet), sizeText(*sheet),
                        descriptionOf(*sheet) + refused});
    }
    // One width for each of the five cells of a row above; a sixth cell would need a sixth width.
    std::vector<std::size_t> widths(5, 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string listing;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column + 1 < row.size(); ++column) {
            line += padded(row[column], widths[column]) + "  ";
        }
        listing += line + row.back() + "\n";
    }
    return listing;
}
