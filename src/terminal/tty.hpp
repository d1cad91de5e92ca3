#pragma once
// Raw mode for the terminal that serves as keyboard, and what puts the terminal back on
// every way out: the settings found and the bytes that undo the screen state the program
// left are handed to the signal handlers as data (signals/restore).

#include "terminal/term.hpp"

// Saves the terminal's settings and enters raw mode without discarding typed-ahead keys.
bool enterRawMode(int fd);
// Saves the settings and turns off only the echo and the line editing: for a terminal that
// is not the keyboard but still owes a cursor report, which must be neither shown nor left
// for the next reader.
bool enterQuietMode(int fd);
// Puts back the settings saved by enterRawMode or enterQuietMode; does nothing when none
// were saved.
void leaveRawMode();

// The erase character of a terminal that names none (and of redirected input).
constexpr unsigned char DEFAULT_ERASE = 127;
// The terminal's erase character (VERASE); DEFAULT_ERASE when it has none.
unsigned char terminalEraseCharacter(int fd);
// Whether the terminal's settings (as found, while in raw mode) turn a typed CR into LF.
bool terminalTurnedCrIntoLf(int fd);

// What the screen terminal shows of the program's state, published after each console
// operation: the bytes that put the terminal back from it, and take it again, are handed to
// the signal handlers for a stop, a suspend or a fatal signal. A state with fd -1: there is
// nothing to restore.
void publishTerminalState(const TerminalState& state);
