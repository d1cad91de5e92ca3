/*
 * Converts a written length to points by reading a number and treating all the text after it as
 * the unit. "2.625in" gives 2.625 * 72 = 189. Spaces are not skipped, so "5 mm" is refused, while
 * negative lengths pass and are left to the caller.
 */
#include "sheet/base/lengths.hpp"

#include <charconv>
#include <cmath>

namespace {

std::optional<double> pointsPerUnit(std::string_view unit) {
    if (unit == "pt") {
        return 1.0;
    }
    if (unit == "in") {
        return POINTS_PER_INCH;
    }
    if (unit == "mm") {
        return POINTS_PER_MM;
    }
    if (unit == "cm") {
        return 10 * POINTS_PER_MM;
    }
    if (unit == "pc") {
        return 12.0;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> parseLength(std::string_view text, BareNumber bare) {
    double number = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, number);
    // from_chars also accepts "inf" and "nan", which are refused here.
    if (error != std::errc() || !std::isfinite(number)) {
        return std::nullopt;
    }
    std::string_view unit(rest, static_cast<std::size_t>(end - rest));
    if (unit.empty()) {
        if (bare == BareNumber::points || number == 0) {
            return number;
        }
        return std::nullopt;
    }
    std::optional<double> scale = pointsPerUnit(unit);
    // Catches a finite number that overflows once scaled, such as "1e308in".
    if (!scale || !std::isfinite(number * *scale)) {
        return std::nullopt;
    }
    return number * *scale;
}
