/*
 * Tries a label's settings in order and returns the first that fits: whole lines, then lines
 * broken at spaces. Failing both, it returns the whole-line setting, which stays marked as clipped
 * even when its text has been cut.
 */
#include "sheet/typesetting/label_setting.hpp"

#include "sheet/typesetting/clipping.hpp"
#include "sheet/typesetting/wrapping.hpp"

LabelSetting labelSetting(TextFitter& fitter, const std::vector<std::string>& lines,
                          const Rect& area, const SettingChoice& choice, double largest) {
    LabelSetting setting{measureLabel(fitter, lines), {}, false};
    setting.fit = settingOf(setting.text, area, choice.turning, largest, fitter.leastSize);
    if (!setting.fit.clipped) {
        return setting;
    }
    if (choice.wrap) {
        if (std::optional<WrappedSetting> wrapped =
                wrappedSetting(fitter, lines, area, choice.turning, largest)) {
            return LabelSetting{std::move(wrapped->text), wrapped->fit, false};
        }
    }
    if (choice.clip) {
        // The cut is made in the text's own direction, so turned text needs the area's sides
        // swapped.
        Rect oriented = setting.fit.turned ? turnedArea(area) : area;
        setting.text = cutToArea(fitter.font, setting.text, oriented, setting.fit.fontSize);
        setting.blank = showsNothing(setting.text);
    }
    return setting;
}
