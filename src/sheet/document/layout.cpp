#include "sheet/document/layout.hpp"

#include <algorithm>

namespace {

long labelsPerPage(const SheetGeometry& sheet) {
    return static_cast<long>(sheet.labels.size());
}

} // namespace

Placement placeOf(const SheetGeometry& sheet, const LayoutChoice& choice, long labelIndex,
                  long copy) {
    long position = choice.start - 1 + labelIndex * choice.copies + copy;
    const Rect& onSheet = sheet.labels[static_cast<std::size_t>(position % labelsPerPage(sheet))];
    Rect label{placedX(choice, onSheet.x), placedY(choice, onSheet.y),
               onSheet.width * choice.scaleX, onSheet.height * choice.scaleY};
    return Placement{position / labelsPerPage(sheet), label};
}

long pageCount(const SheetGeometry& sheet, const LayoutChoice& choice, long labelCount) {
    if (labelCount == 0) {
        return 0;
    }
    long positions = choice.start - 1 + labelCount * choice.copies;
    return (positions + labelsPerPage(sheet) - 1) / labelsPerPage(sheet);
}

double placedX(const LayoutChoice& choice, double x) {
    return x * choice.scaleX + choice.offsetX;
}

double placedY(const LayoutChoice& choice, double y) {
    return y * choice.scaleY + choice.offsetY;
}

Rect textArea(const SheetGeometry& sheet, const Rect& label) {
    double margin = sheet.markupMargin;
    return Rect{label.x + margin, label.y + margin, std::max(0.0, label.width - 2 * margin),
                std::max(0.0, label.height - 2 * margin)};
}

Rect labelTextArea(const SheetGeometry& sheet, const LayoutChoice& choice) {
    return textArea(sheet, placeOf(sheet, choice, 0, 0).label);
}
