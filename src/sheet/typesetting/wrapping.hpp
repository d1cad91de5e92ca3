#pragma once
// The second step of a label's setting, taken only when no setting with every line whole
// reaches the least size: a line too long for the text area is broken at spaces onto next
// lines, left-aligned, the label's other lines kept as they are.

#include <optional>
#include <string>
#include <vector>

#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/text_fit.hpp"
#include "sheet/typesetting/turning.hpp"

struct WrappedSetting {
    MeasuredLabel text; // the lines as broken, measured at the largest size
    TextFit fit;
    long brokenLines = 0; // lines of the label that were broken
};

// Of the wrapped settings the turning allows that reach the least size, the one with the
// larger size, then fewer broken lines, then the tie as `choice.roll` says. The line with
// the postal code (the last holding a digit) stays whole wherever any setting keeps it so.
// Nothing when no wrapped setting reaches the least size.
std::optional<WrappedSetting> wrappedSetting(TextFitter& fitter,
                                             const std::vector<std::string>& lines,
                                             const Rect& area, const TurnChoice& choice,
                                             double largest);
