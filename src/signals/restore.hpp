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

// Sets `wanted` on the terminal `fd`, again after an interruption; false when it refuses.
// Async-signal-safe.
bool setTerminalSettings(int fd, const termios& wanted);

// The settings to set on `fd` when the program lets go of it, and again when it takes it
// back; until withdrawn.
void handOverSettings(int fd, const termios& leaving, const termios& returning);
void withdrawSettings();

// Bytes to write with two numbers in decimal among them: `before`, the first number,
// `between`, the second, `after`; each part at most RESTORE_PART_SIZE bytes.
struct BytesAroundNumbers {
    std::string_view before;
    std::string_view between;
    std::string_view after;
};
constexpr std::size_t RESTORE_PART_SIZE = 128;

// The bytes to write to the screen terminal `fd` when the program lets go of it and when
// it takes it back, around two numbers that both share; until withdrawn. The numbers
// change far more often than the bytes, and are handed over by themselves in between.
void handOverScreenBytes(int fd, const BytesAroundNumbers& leaving,
                         const BytesAroundNumbers& returning, int first, int second);
void handOverScreenNumbers(int first, int second);
void withdrawScreenBytes();

// The leaving bytes, then the leaving settings. Async-signal-safe; the writes give up on a
// terminal that takes nothing for a short while.
void letGoOfTerminal();
// The returning settings, then the returning bytes: after a resume.
void takeTerminalBack();
