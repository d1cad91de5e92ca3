#pragma once
// Lengths as written in templates and options ("2.625in", "99.1mm", "12pt", "5"), in points.

#include <optional>
#include <string_view>

constexpr double POINTS_PER_INCH = 72.0;
constexpr double POINTS_PER_MM = POINTS_PER_INCH / 25.4;

// Whether a number without a unit is taken as points (as in templates) or refused.
enum class BareNumber { points, refused };

// The length in points, or nothing when the text is not a number with a known unit
// (pt, in, mm, cm, pc), or that is too large to hold once in points. Zero needs no unit.
std::optional<double> parseLength(std::string_view text, BareNumber bare);
