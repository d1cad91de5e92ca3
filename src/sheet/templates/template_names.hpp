#pragma once
// Names of templates as they are compared: letter case and blanks do not count.

#include <string>
#include <string_view>

std::string lowerCase(std::string_view text);

// Lower case, blanks at the ends dropped and runs of blanks inside made one.
std::string normalName(std::string_view text);
