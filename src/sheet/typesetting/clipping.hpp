#pragma once
// The labels that do not fit even at the smallest size: the first few are named on standard
// error, the rest counted in one line; --strict refuses them all.

#include <string>

#include "sheet/input/label_text.hpp"

constexpr long MOST_CLIPPED_NAMED = 10;

struct Clipping {
    long count = 0;
};

// Counts one more clipped label; true when it is among the first few, which are named.
bool countClipped(Clipping& clipping);

// "label N (line L) does not fit even at 6 pt".
std::string notFitting(const Label& label);

// The same, for a label set all the same: "...; set at 6 pt and clipped".
std::string setAtTheSmallest(const Label& label);

// The line for the clipped labels that were not named, when there are any.
void reportUnnamedClipped(const std::string& labelFile, const Clipping& clipping);

// The end of a --strict run with clipped labels: a SheetError (status 1).
[[noreturn]] void refuseClipped(const Clipping& clipping);
