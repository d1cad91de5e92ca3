#pragma once
// The program's number format: a sign position, at most 7 significant digits, scientific
// form outside the range that fits.

#include <string>

std::string formatNumber(float value);
