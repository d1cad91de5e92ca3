#pragma once
// What the way out of the program puts back on the terminal, handed in as plain data by
// the room that holds the terminal: settings to set on one descriptor and bytes to write
// to another. The handlers of the fatal signals, std::terminate and a stop put them back
// knowing nothing of terminals. Each record is written whole before one atomic store makes
// it the one they read, so a handler never sees half of one.

#include <cstddef>
#include <string_view>

#include <termios.h>

// How long a way out still waits for a reader that takes nothing: a restore for the
// terminal, an ending run for a slow reader of its output.
constexpr long SLOW_READER_WAIT_MS = 400;

// The settings to set on `fd` when the program lets go of it, and again when it takes it
// back; until withdrawn.
void handOverSettings(int fd, const termios& leaving, const termios& returning);
void withdrawSettings();

// The bytes to write to the screen terminal `fd` when the program lets go of it and when
// it takes it back, each at most RESTORE_BYTES_SIZE; until withdrawn.
constexpr std::size_t RESTORE_BYTES_SIZE = 128;
void handOverScreenBytes(int fd, std::string_view leaving, std::string_view returning);
void withdrawScreenBytes();

// The leaving bytes, then the leaving settings. Async-signal-safe; the writes give up on a
// terminal that takes nothing for a short while.
void letGoOfTerminal();
// The returning settings, then the returning bytes: after a resume.
void takeTerminalBack();
