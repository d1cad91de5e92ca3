#pragma once
// The RunError that a step raised, for tests that check the code and the place.

#include <functional>
#include <optional>
#include <string>

#include "failure/error_place.hpp"
#include "failure/run_error.hpp"

// The RunError that `step` raised, or nothing when it returned.
inline std::optional<RunError> runErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const RunError& error) {
        return error;
    }
    return std::nullopt;
}

// "none", or the code and the place in hexadecimal, e.g. "61 at 024C", for messages and
// for results that a forked child sends back.
inline std::string describe(const std::optional<RunError>& error) {
    if (!error) {
        return "none";
    }
    static const char DIGITS[] = "0123456789ABCDEF";
    auto place = static_cast<unsigned>(error->place);
    std::string hex;
    for (int shift = 12; shift >= 0; shift -= 4) {
        hex += DIGITS[(place >> shift) & 0xF];
    }
    return std::to_string(error->code) + " at " + hex;
}
