#include "sheet/typesetting/label_check.hpp"

#include <algorithm>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/input/label_file.hpp"

namespace {

LabelCheck readAll(const CheckChoice& choice, const LabelReading& reading, TextFitter& fitter,
                   const Rect& area) {
    StdioFile file = openLabelFile(choice.labelFile);
    LabelReader reader(file.get(), choice.labelFile, reading);
    LabelCheck check;
    check.reading = reading;
    bool sized = choice.strict || choice.sameSize;
    while (std::optional<Label> label = nextLabel(reader)) {
        ++check.labels;
        if (!sized) {
            continue;
        }
        TextFit fit = fitText(measureText(fitter, label->lines), area, fitter.largestSize);
        check.smallestSize = std::min(check.smallestSize, fit.fontSize);
        if (fit.clipped && countClipped(check.clipping)) {
            check.clippedNamed.push_back(notFitting(*label));
        }
    }
    return check;
}

} // namespace

// A file in tagsmith's layout is read as such even with --lenient, so that its labels stay
// the same.
LabelCheck checkLabels(const CheckChoice& choice, TextFitter& fitter, const Rect& area) {
    LabelReading reading = choice.reading;
    LabelCheck check;
    try {
        check = readAll(choice, reading, fitter, area);
    } catch (const SheetError& error) {
        if (!choice.lenientRetry || error.subject != choice.labelFile) {
            throw;
        }
        reading.lenient = true;
        check = readAll(choice, reading, fitter, area);
    }
    if (check.labels == 0) {
        throw SheetError{BAD_INPUT, choice.labelFile, "holds no labels"};
    }
    if (choice.strict && check.clipping.count > 0) {
        for (const std::string& named : check.clippedNamed) {
            report(choice.labelFile, named);
        }
        refuseClipped(check.clipping);
    }
    return check;
}
