#pragma once
// Raw mode for the terminal that serves as keyboard, and the restoring of the terminal on
// every way out. What a restore needs (the settings found, the screen state the program
// left) is published here for the signal handlers: each record is written whole before
// one atomic store makes it the one they read, so a handler never sees half of one.

#include "terminal/term.hpp"

// Saves the terminal's settings and enters raw mode without discarding typed-ahead keys.
bool enterRawMode(int fd);
// Puts back the settings saved by enterRawMode; does nothing when none were saved.
void leaveRawMode();

// The erase character of a terminal that names none (and of redirected input).
constexpr unsigned char DEFAULT_ERASE = 127;
// The terminal's erase character (VERASE); DEFAULT_ERASE when it has none.
unsigned char terminalEraseCharacter(int fd);
// Whether the terminal's settings (as found, while in raw mode) turn a typed CR into LF.
bool terminalTurnedCrIntoLf(int fd);

// What the screen terminal shows of the program's state, published after each console
// operation: the terminal is restored from it on a stop, a suspend or a fatal signal.
// A state with fd -1: there is nothing to restore.
void publishTerminalState(const TerminalState& state);

// The terminal as found: its settings and the screen state left by the program (default
// colours, whole scroll region, the cursor shown). Async-signal-safe; the writes give up
// on a terminal that takes nothing for a short while.
void restoreTerminal();
// Raw mode and the program's screen state again, after a suspend.
void reclaimTerminal();
