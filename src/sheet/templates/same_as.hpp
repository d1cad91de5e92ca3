#pragma once
// A template that is the same sheet as another ("equiv") names only that one's part; it is
// read as that sheet, under its own names.

#include <vector>

#include "sheet/templates/templates.hpp"

// Fills each equivalent from the sheet at the end of its same-as chain (same brand), keeping
// its own part, file and description; one whose chain loops keeps the reason in `problem`.
void fillEquivalents(std::vector<SheetTemplate>& templates);
