#include "sheet/typesetting/label_check.hpp"

#include <algorithm>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/glyph_check.hpp"

namespace {

// The check pass in one reading. Labels are fitted only where the whole document depends
// on their sizes.
LabelCheck checkInReading(LabelFile& file, const CheckChoice& choice, const LabelReading& reading,
                          TextFitter& fitter, const Rect& area) {
    LabelCheck check;
    check.reading = reading;
    bool needsSizes = choice.strict || choice.sameSize;
    check.labels = readEveryLabel(file, reading, [&](const Label& label) {
        requireGlyphs(fitter.font, file.name, label);
        if (!needsSizes) {
            return;
        }
        TextFit fit =
            settingOf(measureLabel(fitter, label.lines), area, choice.turning, fitter.largestSize);
        check.smallestSize = std::min(check.smallestSize, fit.fontSize);
        if (fit.clipped && countClipped(check.clipping)) {
            check.clippedNamed.push_back(notFitting(label));
        }
    });
    return check;
}

} // namespace

// A file in tagsmith's layout is read as such even with --lenient, so that its labels stay
// the same; only a file that breaks that layout is read again, leniently, from its start.
LabelCheck checkLabels(LabelFile& file, const CheckChoice& choice, TextFitter& fitter,
                       const Rect& area) {
    LabelReading reading = choice.reading;
    LabelCheck check;
    try {
        check = checkInReading(file, choice, reading, fitter, area);
    } catch (const SheetError& error) {
        if (!choice.lenientRetry || error.subject != file.name) {
            throw;
        }
        reading.lenient = true;
        check = checkInReading(file, choice, reading, fitter, area);
    }
    if (check.labels == 0) {
        throw SheetError{BAD_INPUT, file.name, "holds no labels"};
    }
    if (choice.strict && check.clipping.count > 0) {
        for (const std::string& named : check.clippedNamed) {
            report(file.name, named);
        }
        refuseClipped(check.clipping);
    }
    return check;
}
