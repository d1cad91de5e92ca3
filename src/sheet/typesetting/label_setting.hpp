#pragma once
// A label's setting by the one rule: its lines whole, upright or turned, at the larger size;
// where that does not reach the least size, its long lines broken at spaces; where that does
// not either, its lines whole at the least size, clipped.

#include <string>
#include <vector>

#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/text_fit.hpp"
#include "sheet/typesetting/turning.hpp"

struct SettingChoice {
    TurnChoice turning;
    bool wrap = true;  // long lines may be broken (no --no-wrap)
    bool clip = false; // a label that does not fit is cut to its text area (--clip)
};

struct LabelSetting {
    MeasuredLabel text; // what is drawn: the lines as read, as broken, or as cut
    TextFit fit;
    bool blank = false; // clipped, it would show nothing
};

// The setting in `area` at most `largest` points. A label that does not fit in full is
// cut to the area only with `choice.clip`; else it comes back clipped as it was measured.
LabelSetting labelSetting(TextFitter& fitter, const std::vector<std::string>& lines,
                          const Rect& area, const SettingChoice& choice, double largest);
