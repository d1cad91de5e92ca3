#pragma once
// Every character of a label checked against the fonts of the list before any output exists:
// a character none of them has would print as a box, or in a font nobody chose.

#include <optional>
#include <string>

#include "sheet/base/sheet_error.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/typesetting/label_font.hpp"

// The SheetError (status 1) naming the file, for the first character of the label that no
// font of the list has: its code point and itself, its line and column, and an installed
// family that has it, or that none does. Nothing when every character has a font.
std::optional<SheetError> missingGlyph(LabelFont& font, const std::string& fileName,
                                       const Label& label);
