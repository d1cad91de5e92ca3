#pragma once
// The RunError that a step raised, for tests that check the code and the place.

#include <functional>
#include <optional>
#include <string>

#include "failure/error_place.hpp"
#include "failure/run_error.hpp"
#include "support/hex.hpp"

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
    return std::to_string(error->code) + " at " +
           placeDigits(static_cast<std::uint16_t>(error->place));
}
