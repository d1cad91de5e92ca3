#pragma once
// Bytes and places in hexadecimal, where every byte must show or a place is compared.

#include <cstdint>
#include <string>
#include <string_view>

// Two lower-case digits per byte, e.g. "1b5b44" for ESC [ D.
inline std::string hexOf(std::string_view bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

// A place in the program as its reports show it: four upper-case digits, e.g. "024C".
inline std::string placeDigits(std::uint16_t place) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 12; shift >= 0; shift -= 4) {
        hex += DIGITS[(place >> shift) & 15];
    }
    return hex;
}
