#include "console/number_format.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int SIGNIFICANT_DIGITS = 7;
constexpr int PLAIN_EXPONENT_LIMIT = 7; // beyond this power of ten: scientific form

// A whole number as decimal digits, least significant first.
using Digits = std::vector<std::uint8_t>;

Digits digitsOf(std::uint32_t number) {
    Digits digits;
    do {
        digits.push_back(static_cast<std::uint8_t>(number % 10));
        number /= 10;
    } while (number != 0);
    return digits;
}

void multiply(Digits& digits, unsigned factor) {
    unsigned carry = 0;
    for (std::uint8_t& digit : digits) {
        unsigned product = digit * factor + carry;
        digit = static_cast<std::uint8_t>(product % 10);
        carry = product / 10;
    }
    for (; carry != 0; carry /= 10) {
        digits.push_back(static_cast<std::uint8_t>(carry % 10));
    }
}

// The magnitude rounded to at most 7 significant digits: digits d1...dn (no trailing zero)
// and the power of ten E of the last one.
struct Rounded {
    std::string digits;
    int exponent;
};

// The exact decimal expansion of a single-precision magnitude m * 2^e is m * 2^e when e is
// not negative, and m * 5^-e with the point -e places from the right otherwise.
Rounded roundMagnitude(float magnitude) {
    int binaryExponent = 0;
    float fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    Digits digits = digitsOf(mantissa);
    int fractionDigits = 0;
    for (; binaryExponent > 0; --binaryExponent) {
        multiply(digits, 2);
    }
    for (; binaryExponent < 0; ++binaryExponent) {
        multiply(digits, 5);
        ++fractionDigits;
    }
    // The value is 0.d1 d2 ... times 10 to the power leadingPower.
    int leadingPower = static_cast<int>(digits.size()) - fractionDigits;
    auto digitAt = [&digits](int significant) { // 1 = most significant; zeros past the end
        auto index = static_cast<int>(digits.size()) - significant;
        return index >= 0 ? digits[static_cast<std::size_t>(index)] : 0;
    };
    std::uint32_t kept = 0;
    for (int i = 1; i <= SIGNIFICANT_DIGITS; ++i) {
        kept = kept * 10 + digitAt(i);
    }
    int keptExponent = leadingPower - SIGNIFICANT_DIGITS;
    if (digitAt(SIGNIFICANT_DIGITS + 1) >= 5) {
        ++kept;
        if (kept == 10000000) { // seven nines carried over
            kept = 1000000;
            ++keptExponent;
        }
    }
    while (kept % 10 == 0) {
        kept /= 10;
        ++keptExponent;
    }
    return {std::to_string(kept), keptExponent};
}

std::string scientificForm(const Rounded& rounded, int k) {
    std::string text(1, rounded.digits[0]);
    if (rounded.digits.size() > 1) {
        text += '.';
        text += rounded.digits.substr(1);
    }
    int power = k - 1;
    text += power >= 0 ? "E+" : "E-";
    int magnitude = std::abs(power);
    if (magnitude < 10) {
        text += '0';
    }
    return text + std::to_string(magnitude);
}

std::string plainForm(const Rounded& rounded, int k) {
    auto n = static_cast<int>(rounded.digits.size());
    if (k <= 0) {
        std::string text(1, '.');
        text.append(static_cast<std::size_t>(-k), '0');
        return text + rounded.digits;
    }
    if (n <= k) {
        return rounded.digits + std::string(static_cast<std::size_t>(k - n), '0');
    }
    return rounded.digits.substr(0, static_cast<std::size_t>(k)) + "." +
           rounded.digits.substr(static_cast<std::size_t>(k));
}

} // namespace

std::string formatNumber(float value) {
    std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
    if (std::isnan(value)) {
        return " NaN";
    }
    if (std::isinf(value)) {
        return sign + "Inf";
    }
    if (value == 0) {
        return sign + "0";
    }
    Rounded rounded = roundMagnitude(std::fabs(value));
    int k = static_cast<int>(rounded.digits.size()) + rounded.exponent;
    bool scientific = rounded.exponent < -PLAIN_EXPONENT_LIMIT ||
                      rounded.exponent > PLAIN_EXPONENT_LIMIT || k > PLAIN_EXPONENT_LIMIT;
    return sign + (scientific ? scientificForm(rounded, k) : plainForm(rounded, k));
}
