#include "sheet/typesetting/label_check.hpp"

#include <algorithm>
#include <optional>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/clipping.hpp"
#include "sheet/typesetting/glyph_check.hpp"

namespace {

// The labels that refuse the run: those that do not fit (without --clip) or would be blank.
struct Refusals {
    Clipping clipping;
    std::vector<std::string> named; // the first few
};

struct CheckState {
    LabelCheck check;
    Refusals refusals;
    // The first character no font has. It ends the run once the whole file has been read
    // as it is set: a fault of the file's layout still sends it to the lenient reading.
    std::optional<SheetError> missingGlyph;
};

void checkSetting(CheckState& state, const CheckChoice& choice, TextFitter& fitter,
                  const Rect& area, const Label& label) {
    LabelSetting setting =
        labelSetting(fitter, label.lines, area, choice.setting, fitter.largestSize);
    state.check.smallestSize = std::min(state.check.smallestSize, setting.fit.fontSize);
    state.check.clipped += setting.fit.clipped ? 1 : 0;
    bool refuses = choice.setting.clip ? setting.blank : setting.fit.clipped;
    if (refuses && countClipped(state.refusals.clipping)) {
        state.refusals.named.push_back(choice.setting.clip
                                           ? blankEvenClipped(label, fitter.leastSize)
                                           : notFitting(label, fitter.leastSize));
    }
}

// The check pass in one reading.
CheckState checkInReading(LabelFile& file, const CheckChoice& choice, const LabelReading& reading,
                          TextFitter& fitter, const Rect& area) {
    CheckState state;
    state.check.reading = reading;
    state.refusals.clipping.leastSize = fitter.leastSize;
    state.check.labels = readEveryLabel(file, reading, [&](const Label& label) {
        if (!state.missingGlyph) {
            state.missingGlyph = missingGlyph(fitter.font, file.name, label);
        }
        if (!state.missingGlyph) {
            checkSetting(state, choice, fitter, area, label);
        }
    });
    return state;
}

void refuseLabels(const std::string& labelFile, const CheckChoice& choice,
                  const Refusals& refusals) {
    for (const std::string& named : refusals.named) {
        report(labelFile, named);
    }
    if (choice.setting.clip) {
        refuseBlank(refusals.clipping);
    }
    refuseClipped(labelFile, refusals.clipping);
}

} // namespace

// A file in tagsmith's layout is read as such even with --lenient, so that its labels stay
// the same; only a file that breaks that layout is read again, leniently, from its start.
LabelCheck checkLabels(LabelFile& file, const CheckChoice& choice, TextFitter& fitter,
                       const Rect& area) {
    LabelReading reading = choice.reading;
    CheckState state;
    try {
        state = checkInReading(file, choice, reading, fitter, area);
    } catch (const SheetError& error) {
        if (!choice.lenientRetry || error.subject != file.name) {
            throw;
        }
        reading.lenient = true;
        state = checkInReading(file, choice, reading, fitter, area);
    }
    if (state.missingGlyph) {
        throw *state.missingGlyph;
    }
    if (state.check.labels == 0) {
        throw SheetError{BAD_INPUT, file.name, "holds no labels"};
    }
    if (state.refusals.clipping.count > 0) {
        refuseLabels(file.name, choice, state.refusals);
    }
    return state.check;
}
