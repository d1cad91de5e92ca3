#pragma once
// Raw mode for the terminal that serves as keyboard, and the handing back of the terminal
// on every way out.

#include "platform/term.hpp"

// Saves the terminal's settings and enters raw mode without discarding typed-ahead keys.
bool enterRawMode(int fd);
// Puts back the settings saved by enterRawMode; does nothing when none were saved.
void leaveRawMode();

// The erase character of a terminal that names none (and of redirected input).
constexpr unsigned char DEFAULT_ERASE = 127;
// The terminal's erase character (VERASE); DEFAULT_ERASE when it has none.
unsigned char terminalEraseCharacter(int fd);

// What the screen terminal shows of the program's state, noted after each console
// operation: the terminal is handed back from it on a stop, a suspend or a crash.
// A state with fd -1: there is nothing to hand back.
void noteTerminalState(const TerminalState& state);

// The terminal as found: its settings and the screen state left by the program (default
// colours, whole scroll region, the cursor shown). Async-signal-safe; the writes give up
// on a terminal that takes nothing for a short while.
void handTerminalBack();
// Raw mode and the program's screen state again, after a suspend.
void takeTerminalAgain();
