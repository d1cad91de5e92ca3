#pragma once
// The keyboard: keys from a terminal in raw mode, or bytes of redirected standard input.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "terminal/keys.hpp"

struct Keyboard {
    bool fromTerminal;
    int fd;                       // the terminal, or the redirected standard input
    unsigned char eraseCharacter; // the terminal's VERASE
    std::string typedAhead;       // terminal bytes read but not yet taken as keys
    std::size_t cookedBytesLeft;  // bytes typed before raw mode, not yet read: each LF is Enter
    std::array<unsigned char, 4096> input; // buffered redirected input
    std::size_t inputStart;
    std::size_t inputEnd;
    bool inputEnded; // the end of input (or of the terminal) was read
    // A cursor report that came late is still to come; cleared once the keyboard reads one.
    bool cursorReportOwed;
};

// A terminal keyboard is made once raw mode has begun: what was typed before came through
// the old settings, which may have turned each Enter (CR) into LF.
Keyboard makeKeyboard(bool fromTerminal, int fd, unsigned char eraseCharacter);
// Bytes that were read from the terminal elsewhere (the cursor query) and appended to
// typedAhead from `from` on, taken as the keyboard takes what it reads itself.
void takeTypedAhead(Keyboard& keyboard, std::size_t from);

// Is a key waiting, without waiting.
bool isKeyWaiting(Keyboard& keyboard);
// Waits for the next key. At the end of redirected input: KeyName::endOfInput; after a
// failed read: KeyName::readFailed; once a SIGTERM or SIGHUP is noted: KeyName::runEnding.
// A safe point for stops and resizes while it waits.
Key readKey(Keyboard& keyboard);
// Waits for the next key as readKey does, while terminalResumesAndResizes() is still
// `resumesAndResizesShown`: after a resume or a resize it ends with no key, so that the screen
// can be shown again first.
std::optional<Key> readKeyUnlessDisturbed(Keyboard& keyboard, long resumesAndResizesShown);
// Drops whatever was typed ahead (terminal only).
void discardTypedAhead(Keyboard& keyboard);
