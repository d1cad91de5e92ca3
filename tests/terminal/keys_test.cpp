// The terminal decoder and the byte column of redirected input: which bytes make which
// key, and how many bytes each key takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keys.hpp"

namespace {

// The erase character for the cases that are not about the erase character itself.
constexpr unsigned char DEL_ERASE = 127;

// One row of the table: the bytes given to the decoder, the key expected, and how many of the
// bytes that key takes. In "\x1b[Ax" the key is Up and takes 3 of the 4 bytes, so the x is left
// over.
struct DecodeCase {
    std::string bytes;
    KeyName name;
    std::size_t length;
};

// GoogleTest finds this by its name and the argument's type when it prints a parameter, so it must
// stay in the namespace of DecodeCase. ESC is written as a word to keep control sequences out of
// the output: "\x1b[Ax" prints as ESC [ A x.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    for (unsigned char byte : c.bytes) {
        *out << (byte == 27 ? std::string("ESC") : std::string(1, static_cast<char>(byte))) << ' ';
    }
}

class TerminalSequence : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalSequence, DecodesToOneKey) {
    const DecodeCase& c = GetParam();
    // The last argument says that more bytes may still come, which allows the decoder to answer
    // with length 0 for an unfinished sequence. The rows are all decidable as they stand, so each
    // expects a length above 0.
    DecodedKey decoded = decodeTerminalKey(c.bytes, DEL_ERASE, true);
    EXPECT_EQ(decoded.key.name, c.name);
    // The length matters as much as the name: one too short would turn the tail of a sequence into
    // characters, one too long would swallow the next key. "\x1b[1;5Cx" must give 6, for ESC, [,
    // 1, ;, 5 and C.
    EXPECT_EQ(decoded.length, c.length);
}

// Every form the terminals send, each followed by an 'x' that must stay a key of its own.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, TerminalSequence,
    ::testing::Values(
        DecodeCase{"\r", KeyName::enter, 1}, DecodeCase{"\n", KeyName::ctrlEnter, 1},
        DecodeCase{"\x7fx", KeyName::backspace, 1}, DecodeCase{"\bx", KeyName::backspace, 1},
        DecodeCase{"\x03x", KeyName::breakKey, 1},
        DecodeCase{std::string(1, '\0') + "x", KeyName::ctrl2, 1},
        DecodeCase{"\x1b[Ax", KeyName::up, 3}, DecodeCase{"\x1b[Bx", KeyName::down, 3},
        DecodeCase{"\x1b[Cx", KeyName::right, 3}, DecodeCase{"\x1b[Dx", KeyName::left, 3},
        DecodeCase{"\x1bOAx", KeyName::up, 3}, DecodeCase{"\x1bOBx", KeyName::down, 3},
        DecodeCase{"\x1bOCx", KeyName::right, 3}, DecodeCase{"\x1bODx", KeyName::left, 3},
        DecodeCase{"\x1b[1;5Cx", KeyName::ctrlRight, 6},
        DecodeCase{"\x1b[1;5Dx", KeyName::ctrlLeft, 6},
        DecodeCase{"\x1b[5Cx", KeyName::ctrlRight, 4}, DecodeCase{"\x1b[5Dx", KeyName::ctrlLeft, 4},
        DecodeCase{"\x1bOcx", KeyName::ctrlRight, 3}, DecodeCase{"\x1bOdx", KeyName::ctrlLeft, 3},
        DecodeCase{"\x1b[1;2Cx", KeyName::right, 6},   // Shift alone: the plain key
        DecodeCase{"\x1b[1;3Cx", KeyName::ignored, 6}, // Alt with an arrow: nothing
        DecodeCase{"\x1b[1;5Ax", KeyName::ignored, 6}, // Ctrl-Up has no meaning
        DecodeCase{"\x1b[Hx", KeyName::home, 3}, DecodeCase{"\x1bOHx", KeyName::home, 3},
        DecodeCase{"\x1b[1~x", KeyName::home, 4}, DecodeCase{"\x1b[7~x", KeyName::home, 4},
        DecodeCase{"\x1b[Fx", KeyName::end, 3}, DecodeCase{"\x1bOFx", KeyName::end, 3},
        DecodeCase{"\x1b[4~x", KeyName::end, 4}, DecodeCase{"\x1b[8~x", KeyName::end, 4},
        DecodeCase{"\x1b[1;5Hx", KeyName::ctrlHome, 6},
        DecodeCase{"\x1b[7^x", KeyName::ctrlHome, 4}, DecodeCase{"\x1b[1;5Fx", KeyName::ctrlEnd, 6},
        DecodeCase{"\x1b[4;5~x", KeyName::ctrlEnd, 6}, DecodeCase{"\x1b[8^x", KeyName::ctrlEnd, 4},
        DecodeCase{"\x1b[2~x", KeyName::insert, 4}, DecodeCase{"\x1b[3~x", KeyName::del, 4},
        DecodeCase{"\x1b[5~x", KeyName::pageUp, 4}, DecodeCase{"\x1b[6~x", KeyName::pageDown, 4},
        DecodeCase{"\x1b[5;5~x", KeyName::ctrlPageUp, 6},
        DecodeCase{"\x1b[6;5~x", KeyName::ctrlPageDown, 6},
        DecodeCase{"\x1b[5^x", KeyName::ctrlPageUp, 4},
        DecodeCase{"\x1b[6^x", KeyName::ctrlPageDown, 4},
        DecodeCase{"\x1bOPx", KeyName::function, 3}, DecodeCase{"\x1bOSx", KeyName::function, 3},
        DecodeCase{"\x1b[11~x", KeyName::function, 5},
        DecodeCase{"\x1b[15~x", KeyName::function, 5},
        DecodeCase{"\x1b[21~x", KeyName::function, 5},
        DecodeCase{"\x1b[24~x", KeyName::function, 5}, DecodeCase{"\x1b[[Ax", KeyName::function, 4},
        DecodeCase{"\x1b[[Ex", KeyName::function, 4},
        DecodeCase{"\x1b[1;2Px", KeyName::modifiedFunction, 6},
        DecodeCase{"\x1b[1;8Sx", KeyName::modifiedFunction, 6},
        DecodeCase{"\x1b[15;2~x", KeyName::modifiedFunction, 7},
        DecodeCase{"\x1b[24;5~x", KeyName::modifiedFunction, 7},
        DecodeCase{"\x1b[23$x", KeyName::modifiedFunction, 5}, // rxvt Shift-F11
        DecodeCase{"\x1b[11^x", KeyName::modifiedFunction, 5}, // rxvt Ctrl-F1
        DecodeCase{"\x1b[25~x", KeyName::modifiedFunction, 5}, // Shift-F1 of a VT220
        DecodeCase{"\x1bO5Px", KeyName::modifiedFunction, 4},
        DecodeCase{"\x1b[Zx", KeyName::shiftTab, 3},
        DecodeCase{"\x1b"
                   "ax",
                   KeyName::alt, 2},
        DecodeCase{"\x1bZx", KeyName::alt, 2},
        DecodeCase{"\x1b"
                   "7x",
                   KeyName::alt, 2},
        DecodeCase{"\x1b-x", KeyName::alt, 2}, DecodeCase{"\x1b=x", KeyName::alt, 2},
        DecodeCase{"\x1b.x", KeyName::ignored, 2}, // Alt with a key that has no meaning
        // Whatever else is a complete sequence is one key that gives no character.
        DecodeCase{"\x1b[200~x", KeyName::ignored, 6},
        DecodeCase{"\x1b[?1;2cx", KeyName::ignored, 7},
        DecodeCase{"\x1b[1 qx", KeyName::ignored, 5}, DecodeCase{"\x1b[99~x", KeyName::ignored, 5},
        DecodeCase{"\x1bOzx", KeyName::ignored, 3}, DecodeCase{"\x1b[[Zx", KeyName::ignored, 4},
        DecodeCase{"\x1b[Ix", KeyName::ignored, 3},
        DecodeCase{"\x1b[24;80Rx", KeyName::ignored, 8}, // a late cursor position report
        DecodeCase{"\x1b[1;3Rx", KeyName::ignored, 6},
        // A byte that cannot belong to the sequence ends it: the byte is a key of its own.
        DecodeCase{"\x1b[12\r", KeyName::ignored, 4}, DecodeCase{"\x1b\r", KeyName::escape, 1},
        DecodeCase{"\x1b\x1b[A", KeyName::escape, 1}, DecodeCase{"\x1b\xe9", KeyName::escape, 1},
        DecodeCase{"\x1bO\r", KeyName::alt, 2}));

// Each of these is the beginning of a longer key, so no decision may be made yet. "\x1b[1;5"
// becomes Ctrl-Right if C follows, but Ctrl-Home if H does.
TEST(TerminalSequence, IncompleteSequencesWaitForMoreBytes) {
    for (std::string bytes : {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1b[[",
                              "\x1bO5", "\x1b[15;2"}) {
        // Length 0 means that no key was decoded and no byte used. The message leaves out the ESC,
        // which would otherwise act on the terminal that shows it.
        EXPECT_EQ(decodeTerminalKey(bytes, DEL_ERASE, true).length, 0u) << bytes.substr(1);
    }
}

// The same kind of beginnings, now with false as the last argument: nothing more will come, so
// length 0 is no longer an answer. The key takes all the bytes at hand, so no parameter digit is
// left to be read as a character. ESC with O is Alt, because O is a key that can be typed with it,
// whereas ESC with [ is ignored.
TEST(TerminalSequence, WhatIsLeftWhenTheWaitIsOverIsOneKey) {
    struct Case {
        std::string bytes;
        KeyName name;
        std::size_t length;
    };
    for (const Case& c : {Case{"\x1b", KeyName::escape, 1}, Case{"\x1bO", KeyName::alt, 2},
                          Case{"\x1b[", KeyName::ignored, 2}, Case{"\x1b[1;5", KeyName::ignored, 5},
                          Case{"\x1b[[", KeyName::ignored, 3}}) {
        DecodedKey decoded = decodeTerminalKey(c.bytes, DEL_ERASE, false);
        EXPECT_EQ(decoded.key.name, c.name) << c.bytes.substr(1);
        EXPECT_EQ(decoded.length, c.length) << c.bytes.substr(1);
    }
}

// These 102 bytes never reach a final byte. Although more may come, the decoder must not ask for
// more without limit, so it gives up a piece as an ignored key.
TEST(TerminalSequence, EndlessParametersAreCutIntoIgnoredKeys) {
    std::string bytes = "\x1b[" + std::string(100, '1');
    DecodedKey decoded = decodeTerminalKey(bytes, DEL_ERASE, true);
    EXPECT_EQ(decoded.key.name, KeyName::ignored);
    // Length 0 would make the caller wait on and let its stored bytes grow for as long as
    // parameters arrive.
    EXPECT_GT(decoded.length, 0u);
    // The piece may be shorter than the text; skipping the remainder up to the final byte is left
    // to readKey.
    EXPECT_LE(decoded.length, 64u);
}

// Byte 127 is Backspace only when it is the terminal's erase character. Byte 8 is Backspace here
// as the erase character, and in the table above also when the erase character is 127.
TEST(TerminalSequence, EraseCharacterIsBackspaceAndDelOtherwiseACharacter) {
    EXPECT_EQ(decodeTerminalKey("\x7f", 8, true).key.name, KeyName::character);
    EXPECT_EQ(decodeTerminalKey("\x7f", 8, true).key.character, 127);
    EXPECT_EQ(decodeTerminalKey("\x08", 8, true).key.name, KeyName::backspace);
    // Byte 23 is a plain character on redirected input, but the erase setting goes before that
    // meaning.
    EXPECT_EQ(decodeTerminalKey("\x17", 0x17, true).key.name, KeyName::backspace);
    // A disabled erase character (0) leaves byte 0 as Ctrl-2.
    EXPECT_EQ(decodeTerminalKey(std::string(1, '\0'), 0, true).key.name, KeyName::ctrl2);
}

// Outside of sequences a terminal byte must give the same key as the same byte from redirected
// input, for example 21 as Esc in both. A key added to one of the two decoders has to be added to
// the other or this fails.
TEST(TerminalSequence, PlainBytesFollowTheRedirectedColumn) {
    // Starts at 1 because byte 0 differs on purpose: Ctrl-2 on a terminal, the character 254 on
    // redirected input. The counter is an int, since an unsigned char would wrap from 255 to 0 and
    // never end the loop.
    for (int byte = 1; byte < 256; ++byte) {
        // ESC is left out because on a terminal it may begin a sequence, and 127 because it is the
        // erase character here but a character on redirected input.
        if (byte == 27 || byte == 127 || byte == 8) {
            continue;
        }
        std::string bytes(1, static_cast<char>(byte));
        Key fromTerminal = decodeTerminalKey(bytes, DEL_ERASE, true).key;
        Key fromInput = keyOfInputByte(static_cast<unsigned char>(byte));
        EXPECT_EQ(fromTerminal.name, fromInput.name) << byte;
        EXPECT_EQ(fromTerminal.character, fromInput.character) << byte;
    }
}

// The bytes with a meaning of their own. Two of them, 27 and 21, both give Esc. Redirected input
// has no sequences: the function sees one byte at a time, so 27 is decided without a look at what
// follows.
TEST(RedirectedByte, EachByteIsTheKeyOfTheTable) {
    struct Case {
        unsigned char byte;
        KeyName name;
    };
    for (const Case& c : {Case{13, KeyName::enter},       Case{10, KeyName::ctrlEnter},
                          Case{8, KeyName::backspace},    Case{9, KeyName::tab},
                          Case{27, KeyName::escape},      Case{21, KeyName::escape},
                          Case{29, KeyName::left},        Case{28, KeyName::right},
                          Case{11, KeyName::home},        Case{14, KeyName::end},
                          Case{2, KeyName::ctrlLeft},     Case{6, KeyName::ctrlRight},
                          Case{5, KeyName::ctrlEnd},      Case{18, KeyName::insert},
                          Case{20, KeyName::ctrlT},       Case{3, KeyName::breakKey},
                          Case{30, KeyName::up},          Case{31, KeyName::down},
                          Case{12, KeyName::ctrlHome},    Case{7, KeyName::ctrlG},
                          Case{254, KeyName::refusedByte}}) {
        // The cast prints the byte as a number; as an unsigned char it would go out as a raw
        // control character.
        EXPECT_EQ(keyOfInputByte(c.byte).name, c.name) << int(c.byte);
    }
}

TEST(RedirectedByte, OtherBytesAreCharactersAndZeroIs254) {
    // The control bytes that are not keys, with 127 and 255. Together with 32 to 253, the zero
    // byte below and the 21 rows of the test before, all 256 byte values are covered, so giving a
    // byte a new meaning means moving it from one test to the other.
    std::vector<int> characters{1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26, 127, 255};
    for (int byte = 32; byte <= 253; ++byte) {
        characters.push_back(byte);
    }
    for (int byte : characters) {
        Key key = keyOfInputByte(static_cast<unsigned char>(byte));
        EXPECT_EQ(key.name, KeyName::character) << byte;
        // The character is the unsigned value of the byte: 255 must come back as 255 and not as
        // -1.
        EXPECT_EQ(key.character, byte);
    }
    // Zero comes back as the character 254. The two cannot be confused, because byte 254 itself
    // gives refusedByte and not a character.
    Key zero = keyOfInputByte(0);
    EXPECT_EQ(zero.name, KeyName::character);
    EXPECT_EQ(zero.character, 254);
}

} // namespace
