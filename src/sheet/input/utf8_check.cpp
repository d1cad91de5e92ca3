/*
 * Walks the text from its start, one sequence at a time, and stops at the first that is not
 * well-formed UTF-8. The lead byte gives the length; the sequence is then checked for room, for
 * continuation bytes and for the value they make. Only a sequence that passes lets the walk go on,
 * by exactly its length.
 */
#include "sheet/input/utf8_check.hpp"

namespace {

constexpr char32_t LARGEST_CODE_POINT = 0x10FFFF;
constexpr char32_t FIRST_SURROGATE = 0xD800;
constexpr char32_t LAST_SURROGATE = 0xDFFF;

bool isContinuation(unsigned char byte) {
    // The mask keeps the top two bits, which are 10 in a continuation byte: 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces, 0 for a byte that starts no sequence.
std::size_t announcedLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0x80 to 0xBF only continue a sequence, so one met here has no lead byte before it.
    if (lead < 0xC0) {
        return 0;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    if (lead < 0xF8) {
        return 4;
    }
    // Lengths five and six are told apart from bytes that start nothing so that the fault can be
    // named for what it is.
    if (lead < 0xFC) {
        return 5;
    }
    if (lead < 0xFE) {
        return 6;
    }
    return 0;
}

char32_t leadBits(unsigned char lead, std::size_t length) {
    // The mask drops the length marker: 0x7F >> 3 is 0x0F, so the lead 0xE2 leaves 0x02.
    return length == 1 ? lead : lead & (0x7F >> length);
}

// The smallest code point that needs `length` bytes; anything below it is over-long.
char32_t smallestOfLength(std::size_t length) {
    // Indexed by length, 1 to 4 only, so longer forms must be refused before this is asked.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return smallest[length];
}

// What is wrong with the sequence of `length` bytes at `text[at]`, or nothing.
const char* sequenceFault(std::string_view text, std::size_t at, std::size_t length) {
    if (length == 0) {
        return "a byte that starts no character";
    }
    if (at + length > text.size()) {
        return "a character cut short";
    }
    auto lead = static_cast<unsigned char>(text[at]);
    char32_t point = leadBits(lead, length);
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) {
            return "a character cut short";
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        point = point << 6 | (byte & 0x3F);
    }
    if (length > 4) {
        return "a form of five or six bytes";
    }
    // C0 80 would make 0, which fits in one byte, so it is refused here.
    if (point < smallestOfLength(length)) {
        return "an over-long form";
    }
    if (point > LARGEST_CODE_POINT) {
        return "a code point above U+10FFFF";
    }
    if (point >= FIRST_SURROGATE && point <= LAST_SURROGATE) {
        return "a surrogate";
    }
    return nullptr;
}

} // namespace

std::optional<Utf8Fault> utf8Fault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at; // most text is ASCII
            continue;
        }
        std::size_t length = announcedLength(static_cast<unsigned char>(text[at]));
        if (const char* what = sequenceFault(text, at, length)) {
            return Utf8Fault{at, what};
        }
        at += length;
    }
    return std::nullopt;
}
