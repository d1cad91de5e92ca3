#pragma once
// Whole numbers as the template files write them, read strictly: what is not plainly a
// number in range is refused, never read in part or wrapped around.

#include <optional>
#include <string_view>

// `text` as a count from `smallest` to `largest`: decimal digits only, no sign, no blanks.
std::optional<long> strictCount(std::string_view text, long smallest, long largest);
