// Terminal input, byte by byte. ESC is byte 27; every sequence below is one key.
//
//   key     = plain | lone-esc | alt | esc-other | csi | ss3 | linux-f
//   plain   = any byte but ESC: VERASE and 8 are Backspace, 0 is Ctrl-2; the rest
//             as the bytes of redirected input
//   lone-esc= ESC with nothing after it once the short wait is over, or ESC before a
//             control byte, DEL or a byte above 127 (which then start keys of their own)
//   alt     = ESC (letter | digit | "-" | "=")           Alt with that key
//   esc-other = ESC (0x20..0x7E, any other)             ignored
//   csi     = ESC "[" param* inter* final                param 0x30-0x3F,
//             inter 0x20-0x23 | 0x25-0x2F, final 0x40-0x7E | "$"
//   ss3     = ESC "O" param* final
//   linux-f = ESC "[" "[" byte                           "A".."E": F1 to F5
//
// Meaning of csi and ss3 by final byte; the modifier is the last parameter (2 to 8:
// 1 + Shift 1, Alt 2, Ctrl 4) or, for the rxvt forms, the final "^" Ctrl, "$" Shift,
// "@" Ctrl-Shift:
//   A B C D      Up Down Right Left (with Ctrl: Ctrl-Right, Ctrl-Left)
//   H F          Home End (with Ctrl: Ctrl-Home, Ctrl-End)
//   P Q R S      F1 to F4; a csi "R" with two parameters is a cursor position report
//   Z            Shift-Tab
//   c d (ss3)    Ctrl-Right Ctrl-Left
//   ~ ^ $ @      by the first parameter: 1 7 Home, 4 8 End, 2 Ins, 3 Del, 5 PgUp,
//                6 PgDn, 11-15 17-21 23 24 F1 to F12, 25 26 28 29 31-34 Shift-F1 to F8
// With Alt, a navigation key means nothing; with Shift alone it is the plain key. Any
// other complete sequence, one with a private marker, or one cut short (the wait ended,
// a byte that cannot belong to it, or longer than MAX_SEQUENCE) is one ignored key.

#include "terminal/keys.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr unsigned char ESC = 27;
constexpr std::size_t MAX_SEQUENCE = 32;

constexpr int SHIFT = 1;
constexpr int ALT = 2;
constexpr int CTRL = 4;
constexpr int META = 8;

Key named(KeyName name) {
    return Key{name, 0};
}

bool isAltKeyByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '=';
}

bool isParameterByte(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool isIntermediateByte(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F && byte != '$';
}
bool isFinalByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || byte == '$';
}

struct Sequence {
    std::string_view parameters; // the parameter bytes
    unsigned char final;
};

// The numbers of the parameters; an empty one counts as 1 (the terminals' default).
std::vector<int> parameterNumbers(std::string_view parameters) {
    std::vector<int> numbers{0};
    bool empty = true;
    for (unsigned char byte : parameters) {
        if (byte == ';') {
            if (empty) {
                numbers.back() = 1;
            }
            numbers.push_back(0);
            empty = true;
        } else if (byte >= '0' && byte <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (byte - '0'), 10000);
            empty = false;
        }
    }
    if (empty) {
        numbers.back() = 1;
    }
    return numbers;
}

bool hasPrivateMarker(std::string_view parameters) {
    for (unsigned char byte : parameters) {
        if (byte >= '<' && byte <= '?') {
            return true;
        }
    }
    return false;
}

// The modifier bits from a parameter of 2 to 16; 0 for none.
int modifierBits(int parameter) {
    return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0;
}

Key navigation(KeyName plain, KeyName withCtrl, int modifiers) {
    if ((modifiers & (ALT | META)) != 0) {
        return named(KeyName::ignored);
    }
    if ((modifiers & CTRL) != 0) {
        return named(withCtrl);
    }
    return named(plain);
}

Key functionKey(int modifiers) {
    return named(modifiers == 0 ? KeyName::function : KeyName::modifiedFunction);
}

std::optional<Key> letterKey(unsigned char final, int modifiers) {
    switch (final) {
    case 'A':
        return navigation(KeyName::up, KeyName::ignored, modifiers);
    case 'B':
        return navigation(KeyName::down, KeyName::ignored, modifiers);
    case 'C':
        return navigation(KeyName::right, KeyName::ctrlRight, modifiers);
    case 'D':
        return navigation(KeyName::left, KeyName::ctrlLeft, modifiers);
    case 'H':
        return navigation(KeyName::home, KeyName::ctrlHome, modifiers);
    case 'F':
        return navigation(KeyName::end, KeyName::ctrlEnd, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return functionKey(modifiers);
    default:
        return std::nullopt;
    }
}

int rxvtModifiers(unsigned char final) {
    switch (final) {
    case '^':
        return CTRL;
    case '$':
        return SHIFT;
    case '@':
        return CTRL | SHIFT;
    default:
        return 0;
    }
}

bool isFunctionKeyCode(int code) {
    return (code >= 11 && code <= 15) || (code >= 17 && code <= 21) || code == 23 || code == 24;
}

bool isShiftedFunctionKeyCode(int code) {
    return code == 25 || code == 26 || code == 28 || code == 29 || (code >= 31 && code <= 34);
}

Key numberedKey(int code, int modifiers) {
    switch (code) {
    case 1:
    case 7:
        return navigation(KeyName::home, KeyName::ctrlHome, modifiers);
    case 4:
    case 8:
        return navigation(KeyName::end, KeyName::ctrlEnd, modifiers);
    case 2:
        return navigation(KeyName::insert, KeyName::ignored, modifiers);
    case 3:
        return navigation(KeyName::del, KeyName::ignored, modifiers);
    case 5:
        return navigation(KeyName::pageUp, KeyName::ctrlPageUp, modifiers);
    case 6:
        return navigation(KeyName::pageDown, KeyName::ctrlPageDown, modifiers);
    default:
        break;
    }
    if (isFunctionKeyCode(code)) {
        return functionKey(modifiers);
    }
    if (isShiftedFunctionKeyCode(code)) {
        return named(KeyName::modifiedFunction);
    }
    return named(KeyName::ignored);
}

Key csiKey(const Sequence& sequence) {
    if (hasPrivateMarker(sequence.parameters)) {
        return named(KeyName::ignored);
    }
    std::vector<int> numbers = parameterNumbers(sequence.parameters);
    if (sequence.final == 'R' && numbers.size() == 2) {
        return named(KeyName::ignored); // a cursor position report that came late
    }
    if (sequence.final == 'Z') {
        return named(KeyName::shiftTab);
    }
    int modifiers = modifierBits(numbers.back());
    if (sequence.final == '~' || sequence.final == '^' || sequence.final == '$' ||
        sequence.final == '@') {
        int lastModifiers = numbers.size() > 1 ? modifiers : 0;
        return numberedKey(numbers.front(), lastModifiers | rxvtModifiers(sequence.final));
    }
    return letterKey(sequence.final, modifiers).value_or(named(KeyName::ignored));
}

Key ss3Key(const Sequence& sequence) {
    int modifiers = modifierBits(parameterNumbers(sequence.parameters).back());
    switch (sequence.final) {
    case 'c':
        return named(KeyName::ctrlRight);
    case 'd':
        return named(KeyName::ctrlLeft);
    default:
        return letterKey(sequence.final, modifiers).value_or(named(KeyName::ignored));
    }
}

DecodedKey taken(Key key, std::size_t length) {
    return DecodedKey{key, length};
}
DecodedKey needMore() {
    return DecodedKey{named(KeyName::ignored), 0};
}

// A csi or ss3 after its two introducing bytes.
DecodedKey controlSequence(std::string_view bytes, bool moreMayFollow, bool isCsi) {
    std::size_t position = 2;
    while (position < bytes.size() && isParameterByte(bytes[position])) {
        ++position;
    }
    std::size_t parametersEnd = position;
    while (isCsi && position < bytes.size() && isIntermediateByte(bytes[position])) {
        ++position;
    }
    if (position >= MAX_SEQUENCE) {
        DecodedKey cut = taken(named(KeyName::ignored), MAX_SEQUENCE);
        cut.sequenceGoesOn = true;
        return cut;
    }
    if (position == bytes.size()) {
        if (moreMayFollow) {
            return needMore();
        }
        if (bytes.size() == 2 && !isCsi) {
            return taken(named(KeyName::alt), 2); // Alt-O
        }
        return taken(named(KeyName::ignored), bytes.size());
    }
    unsigned char final = bytes[position];
    if (!isFinalByte(final)) {
        if (position == 2 && !isCsi) {
            return taken(named(KeyName::alt), 2); // Alt-O, then a key of its own
        }
        return taken(named(KeyName::ignored), position);
    }
    Sequence sequence{bytes.substr(2, parametersEnd - 2), final};
    return taken(isCsi ? csiKey(sequence) : ss3Key(sequence), position + 1);
}

DecodedKey linuxFunctionKey(std::string_view bytes, bool moreMayFollow) {
    if (bytes.size() < 4) {
        return moreMayFollow ? needMore() : taken(named(KeyName::ignored), bytes.size());
    }
    unsigned char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') {
        return taken(named(KeyName::function), 4);
    }
    if (letter < 0x20 || letter > 0x7E) {
        return taken(named(KeyName::ignored), 3);
    }
    return taken(named(KeyName::ignored), 4);
}

DecodedKey escapeKey(std::string_view bytes, bool moreMayFollow) {
    if (bytes.size() == 1) {
        return moreMayFollow ? needMore() : taken(named(KeyName::escape), 1);
    }
    unsigned char second = bytes[1];
    if (second == '[') {
        if (bytes.size() >= 3 && bytes[2] == '[') {
            return linuxFunctionKey(bytes, moreMayFollow);
        }
        return controlSequence(bytes, moreMayFollow, true);
    }
    if (second == 'O') {
        return controlSequence(bytes, moreMayFollow, false);
    }
    if (isAltKeyByte(second)) {
        return taken(named(KeyName::alt), 2);
    }
    if (second >= 0x20 && second <= 0x7E) {
        return taken(named(KeyName::ignored), 2);
    }
    return taken(named(KeyName::escape), 1);
}

Key plainTerminalKey(unsigned char byte, unsigned char eraseCharacter) {
    if (byte == 8 || (byte == eraseCharacter && eraseCharacter != 0)) {
        return named(KeyName::backspace);
    }
    if (byte == 0) {
        return named(KeyName::ctrl2);
    }
    return keyOfInputByte(byte);
}

} // namespace

SequenceRest restOfCutSequence(std::string_view bytes) {
    std::size_t position = 0;
    while (position < bytes.size() &&
           (isParameterByte(bytes[position]) || isIntermediateByte(bytes[position]))) {
        ++position;
    }
    if (position == bytes.size()) {
        return {position, false};
    }
    return {isFinalByte(bytes[position]) ? position + 1 : position, true};
}

DecodedKey decodeTerminalKey(std::string_view bytes, unsigned char eraseCharacter,
                             bool moreMayFollow) {
    unsigned char first = bytes.front();
    if (first == ESC) {
        return escapeKey(bytes, moreMayFollow);
    }
    return taken(plainTerminalKey(first, eraseCharacter), 1);
}

Key keyOfInputByte(unsigned char byte) {
    switch (byte) {
    case 0:
        return Key{KeyName::character, 254}; // a line never holds the character 0
    case 2:
        return named(KeyName::ctrlLeft);
    case 3:
        return named(KeyName::breakKey);
    case 5:
        return named(KeyName::ctrlEnd);
    case 6:
        return named(KeyName::ctrlRight);
    case 7:
        return named(KeyName::ctrlG);
    case 8:
        return named(KeyName::backspace);
    case 9:
        return named(KeyName::tab);
    case 10:
        return named(KeyName::ctrlEnter);
    case 11:
        return named(KeyName::home);
    case 12:
        return named(KeyName::ctrlHome);
    case 13:
        return named(KeyName::enter);
    case 14:
        return named(KeyName::end);
    case 18:
        return named(KeyName::insert);
    case 20:
        return named(KeyName::ctrlT);
    case 21:
    case ESC:
        return named(KeyName::escape);
    case 28:
        return named(KeyName::right);
    case 29:
        return named(KeyName::left);
    case 30:
        return named(KeyName::up);
    case 31:
        return named(KeyName::down);
    case 254:
        return named(KeyName::refusedByte);
    default:
        return Key{KeyName::character, byte};
    }
}
