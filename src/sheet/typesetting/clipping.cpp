#include "sheet/typesetting/clipping.hpp"

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/type_limits.hpp"

namespace {

std::string evenAtTheSmallest() {
    return "not fit even at " + sizeInMessages(SMALLEST_FONT_SIZE) + " pt";
}

} // namespace

bool countClipped(Clipping& clipping) {
    return ++clipping.count <= MOST_CLIPPED_NAMED;
}

std::string notFitting(const Label& label) {
    return "label " + std::to_string(label.number) + " (line " + std::to_string(label.firstLine) +
           ") does " + evenAtTheSmallest();
}

std::string setAtTheSmallest(const Label& label) {
    return notFitting(label) + "; set at " + sizeInMessages(SMALLEST_FONT_SIZE) + " pt and clipped";
}

void reportUnnamedClipped(const std::string& labelFile, const Clipping& clipping) {
    if (clipping.count > MOST_CLIPPED_NAMED) {
        report(labelFile, std::to_string(clipping.count - MOST_CLIPPED_NAMED) + " more labels do " +
                              evenAtTheSmallest() + "; " + std::to_string(clipping.count) +
                              " in all are set at " + sizeInMessages(SMALLEST_FONT_SIZE) +
                              " pt and clipped");
    }
}

void refuseClipped(const Clipping& clipping) {
    throw SheetError{BAD_INPUT, "--strict",
                     std::to_string(clipping.count) +
                         (clipping.count == 1 ? " label does " : " labels do ") +
                         evenAtTheSmallest() + "; nothing was written"};
}
