#pragma once
// The labels that do not fit in full even at the least size, wrapped or not. They refuse the
// run unless --clip asks for them to be clipped: then each is set at the least size with
// whole characters only, the first few named on standard error, the rest counted in one line.

#include <string>

#include "sheet/input/label_text.hpp"
#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/text_fit.hpp"

constexpr long MOST_CLIPPED_NAMED = 10;

struct Clipping {
    double leastSize = POSTAL_LEAST_SIZE; // the size they are clipped at
    long count = 0;
};

// Counts one more clipped label; true when it is among the first few, which are named.
bool countClipped(Clipping& clipping);

// "label N (line L) does not fit even at 8 pt".
std::string notFitting(const Label& label, double leastSize);

// The same, for a label set all the same: "...; set at 8 pt and clipped".
std::string setAtTheSmallest(const Label& label, double leastSize);

// "label N (line L) would be blank even clipped at 8 pt".
std::string blankEvenClipped(const Label& label, double leastSize);

// The line for the clipped labels that were not named, when there are any.
void reportUnnamedClipped(const std::string& labelFile, const Clipping& clipping);

// The end of a run with labels that do not fit and no --clip: a SheetError (status 1)
// saying what helps.
[[noreturn]] void refuseClipped(const std::string& labelFile, const Clipping& clipping);

// The end of a --clip run with labels that would be blank: a SheetError (status 1).
[[noreturn]] void refuseBlank(const Clipping& blank);

// The text as it is clipped to `area` at `size`: each line cut after its last whole
// character (grapheme cluster) that fits across, the lines that do not fit whole from top to
// bottom left out. It fits `area`, so it is drawn as it is measured.
MeasuredLabel cutToArea(LabelFont& font, const MeasuredLabel& text, const Rect& area, double size);

// Whether a cut text shows nothing at all.
bool showsNothing(const MeasuredLabel& text);
