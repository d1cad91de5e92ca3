#pragma once
// Raw mode for the terminal that serves as keyboard, its restoration on every way out,
// and the signals (handled at safe points, never inside the handler).

#include "platform/term.hpp"

// Saves the terminal's settings and enters raw mode without discarding typed-ahead keys.
bool enterRawMode(int fd);
// Puts back the settings saved by enterRawMode; does nothing when none were saved.
void leaveRawMode();

// The terminal's erase character (VERASE); 127 when it has none.
// The erase character of a terminal that names none (and of redirected input).
constexpr unsigned char DEFAULT_ERASE = 127;
unsigned char terminalEraseCharacter(int fd);

// SIGTERM, SIGHUP, SIGTSTP noted for the next safe point; SIGINT and SIGQUIT ignored;
// SIGPIPE and SIGXFSZ ignored, so that they show as failed writes.
void installSignalHandling();

// What the screen terminal shows of the program's state, noted after each console
// operation: a stop by SIGTSTP hands the terminal back from it and SIGCONT takes it again.
// A state with fd -1: there is nothing to hand back.
void noteTerminalState(const TerminalState& state);

// The safe point: a SIGTSTP suspends the program (terminal handed back, then taken again);
// a SIGTERM or SIGHUP throws TerminationSignal.
void checkPendingSignals();

// Whether a SIGTERM or SIGHUP waits for the next safe point: a write that blocks (an
// output nobody reads) gives up on it, so that the run can still end.
bool isTerminationPending();
