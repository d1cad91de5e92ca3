#pragma once
// Keys: the names the line editor acts on, the decoding of terminal bytes (escape
// sequences) and the meaning of each byte of redirected standard input.

#include <cstddef>
#include <string_view>

enum class KeyName {
    character, // gives `character`
    enter,
    ctrlEnter,
    backspace,
    del,
    tab,
    escape,
    left,
    right,
    home,
    end,
    ctrlLeft,
    ctrlRight,
    ctrlEnd,
    ctrlHome,
    insert,
    ctrlT,
    breakKey,
    up,
    down,
    ctrlG,
    pageUp,
    pageDown,
    ctrlPageUp,
    ctrlPageDown,
    shiftTab,
    ctrl2,
    alt,              // Alt with a letter, digit, minus or equals
    function,         // F1 to F12 alone
    modifiedFunction, // F1 to F12 with Shift, Ctrl or Alt
    refusedByte,      // byte 254 of redirected input: the bell only
    ignored,          // a key that gives no character and means nothing here
    endOfInput,       // redirected standard input has ended
    readFailed,       // the keyboard could not be read: its reader decides what that means
    runEnding,        // a SIGTERM or SIGHUP came while the key was awaited
};

struct Key {
    KeyName name;
    unsigned char character; // for KeyName::character
};

struct DecodedKey {
    Key key;
    std::size_t length;          // bytes taken; 0 when more bytes are needed to decide
    bool sequenceGoesOn = false; // a sequence longer than any key, cut: its rest follows
};

// Decodes the key at the start of `bytes` (not empty). `moreMayFollow` is false once the
// short wait for the rest of an escape sequence is over: a lone Esc is then the Esc key.
DecodedKey decodeTerminalKey(std::string_view bytes, unsigned char eraseCharacter,
                             bool moreMayFollow);

// How many of `bytes` still belong to a sequence cut by decodeTerminalKey (through its
// final byte), and whether it ended among them.
struct SequenceRest {
    std::size_t length;
    bool ended;
};
SequenceRest restOfCutSequence(std::string_view bytes);

// The key that one byte of redirected standard input stands for.
Key keyOfInputByte(unsigned char byte);
