#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <cmath>

SheetGeometry geometryOf(const SheetTemplate& sheet) {
    double margin = sheet.markupMargin > 0 ? sheet.markupMargin : DEFAULT_MARGIN;
    SheetGeometry geometry{sheet.paperWidth, sheet.paperHeight, {}, margin, sheet.cornerRadius};
    for (const LabelGrid& grid : sheet.grids) {
        for (int row = 0; row < grid.down; ++row) {
            for (int column = 0; column < grid.across; ++column) {
                geometry.labels.push_back(Rect{grid.x0 + column * grid.dx, grid.y0 + row * grid.dy,
                                               sheet.labelWidth, sheet.labelHeight});
            }
        }
    }
    // Several grids on one sheet are read like one: top row first, each row left to right.
    std::stable_sort(geometry.labels.begin(), geometry.labels.end(),
                     [](const Rect& one, const Rect& other) {
                         return one.y != other.y ? one.y < other.y : one.x < other.x;
                     });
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
