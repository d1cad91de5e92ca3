/*
 * Turns label numbers into pages and rectangles by simple arithmetic on one running position. That
 * position counts the places skipped on the first sheet, then every copy of every label, and is
 * split by the sheet's label count. The rectangle found is scaled and offset, and text areas are
 * cut from it only afterwards.
 */
#include "sheet/document/layout.hpp"

#include <algorithm>

namespace {

long labelsPerPage(const SheetGeometry& sheet) {
    return static_cast<long>(sheet.labels.size());
}

Rect placedRect(const LayoutChoice& choice, const Rect& onSheet) {
    return Rect{placedX(choice, onSheet.x), placedY(choice, onSheet.y),
                onSheet.width * choice.scaleX, onSheet.height * choice.scaleY};
}

} // namespace

Placement placeOf(const SheetGeometry& sheet, const LayoutChoice& choice, long labelIndex,
                  long copy) {
    // With 30 labels a sheet, start 29 and 2 copies, label index 1, copy 0 gives 28 + 2 + 0 = 30:
    // page 1, first place.
    long position = choice.start - 1 + labelIndex * choice.copies + copy;
    const Rect& onSheet = sheet.labels[static_cast<std::size_t>(position % labelsPerPage(sheet))];
    return Placement{position / labelsPerPage(sheet), placedRect(choice, onSheet)};
}

long pageCount(const SheetGeometry& sheet, const LayoutChoice& choice, long labelCount) {
    // Without this, the places skipped by a later start would count as a page.
    if (labelCount == 0) {
        return 0;
    }
    long positions = choice.start - 1 + labelCount * choice.copies;
    // Rounds up: 32 positions on sheets of 30 give 61 / 30, so 2 pages.
    return (positions + labelsPerPage(sheet) - 1) / labelsPerPage(sheet);
}

double placedX(const LayoutChoice& choice, double x) {
    return x * choice.scaleX + choice.offsetX;
}

double placedY(const LayoutChoice& choice, double y) {
    return y * choice.scaleY + choice.offsetY;
}

// The insets stay in points whatever the scale, as the margin always has.
Rect textArea(const SheetGeometry& sheet, const Rect& label) {
    double margin = sheet.markupMargin;
    TextInsets insets = sheet.textInsets.value_or(TextInsets{margin, margin, margin, margin});
    // Insets wider than the label leave a size of zero, never a negative one.
    return Rect{label.x + insets.left, label.y + insets.top,
                std::max(0.0, label.width - (insets.left + insets.right)),
                std::max(0.0, label.height - (insets.top + insets.bottom))};
}

Rect labelTextArea(const SheetGeometry& sheet, const LayoutChoice& choice) {
    return textArea(sheet, placeOf(sheet, choice, 0, 0).label);
}

long labelOffPaper(const SheetGeometry& sheet, const LayoutChoice& choice) {
    for (long index = 0; index < labelsPerPage(sheet); ++index) {
        Rect area =
            textArea(sheet, placedRect(choice, sheet.labels[static_cast<std::size_t>(index)]));
        if (leavesPaper(area, sheet.pageWidth, sheet.pageHeight)) {
            return index + 1;
        }
    }
    return 0;
}
