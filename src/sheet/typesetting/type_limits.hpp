#pragma once
// The font and the sizes a label's text may be set at, read by the options and by the fit.
// Nothing here needs the fonts themselves, so reading the options takes no text library.

#include <string>

constexpr const char* DEFAULT_FONT = "DejaVu Sans Mono";

// The least size --min-font-size takes: the post reads it only in capitals, with a barcode.
constexpr double SMALLEST_FONT_SIZE = 6.0;
// The post's least size for an address, the least a label is set at unless asked otherwise.
constexpr double POSTAL_LEAST_SIZE = 8.0;
constexpr double LARGEST_FONT_SIZE = 72.0;
// The largest size a label is set at unless --max-font-size says otherwise.
constexpr double DEFAULT_MAX_FONT_SIZE = 10.0;

// A size as messages show it: "6", "10", "7.5".
std::string sizeInMessages(double points);
