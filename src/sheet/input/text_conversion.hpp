#pragma once
// One line of a label file turned into UTF-8 by iconv, checked as text: however much the
// encoding expands, and whatever iconv lets through.

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct ConversionFault {
    std::size_t column; // of the input byte where the text stops being text, from 1
    std::string what;   // why, where more is known than "not text", or empty
};

struct Conversion {
    std::string text; // UTF-8, whole when there is no fault and the line is not too long
    std::optional<ConversionFault> fault;
    bool tooLong = false; // the text came to more than the longest allowed
};

// `bytes` in the encoding of `decoder`, as UTF-8 of at most `longest` bytes. The decoder
// must be in its first state, as iconv_open gives it, and is left in it.
Conversion convertedToUtf8(iconv_t decoder, std::string_view bytes, std::size_t longest);

// Whether `text` starts with U+FEFF, the byte-order mark, as UTF-8.
bool startsWithByteOrderMark(std::string_view text);
