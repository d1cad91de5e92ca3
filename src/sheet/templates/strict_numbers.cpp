/*
 * Accepts text as a whole number only when it is all digits and within the caller's bounds.
 */
#include "sheet/templates/strict_numbers.hpp"

#include <algorithm>
#include <charconv>

std::optional<long> strictCount(std::string_view text, long smallest, long largest) {
    bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
    // from_chars alone would take a leading minus sign.
    if (!digitsOnly) {
        return std::nullopt;
    }
    long count = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, count);
    // Too many digits for a long set error, so nothing wraps.
    if (error != std::errc() || rest != end || count < smallest || count > largest) {
        return std::nullopt;
    }
    return count;
}
