#pragma once
// A fontconfig setup of the test's own: a fonts.conf in the test's folder that knows only the
// font files chosen, so that which fonts exist does not depend on the machine.

#include <string>
#include <vector>

#include "sheet_run.hpp"
#include "support/temp_dir.hpp"

struct OwnFonts {
    TempDir dir;
    std::string config = dir / "fonts.conf";
    // The fonts of these families, as the machine's fontconfig finds them.
    explicit OwnFonts(const std::vector<std::string>& families);
};

// tagsmith-sheet with these arguments, seeing only the fonts of `fonts`.
SheetRun runSheetWithFonts(const OwnFonts& fonts, const std::vector<std::string>& arguments);
