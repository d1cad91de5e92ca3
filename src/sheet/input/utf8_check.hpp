#pragma once
// Whether converted text is UTF-8 that the drawing can take: iconv lets some forms through
// (five and six bytes, code points above U+10FFFF) that are not text at all.

#include <cstddef>
#include <optional>
#include <string_view>

struct Utf8Fault {
    std::size_t offset; // of the first byte of the sequence that is not a character
    const char* what;   // "an over-long form", "a surrogate", ...
};

// The first place where `text` is not well-formed UTF-8, or nothing when it all is.
std::optional<Utf8Fault> utf8Fault(std::string_view text);
