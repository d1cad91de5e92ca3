#pragma once
// The end of a failed or broken run: the report line, the closing of every open file,
// the key wait at the console and the end with exit code 0.

#include "console/console.hpp"
#include "failure/open_files.hpp"
#include "failure/run_error.hpp"

// What a stop ends besides the console: the files still open, which it closes after its
// text, and whether a stop has begun, so that one entered inside it shows nothing more.
struct StopState {
    OpenFiles openFiles;
    bool begun;
};

[[noreturn]] void stopWithRunError(Console& console, StopState& stop, const RunError& error);
[[noreturn]] void stopOnBreak(Console& console, StopState& stop);
// Closes the open files, restores the terminal and ends by the signal's default action.
[[noreturn]] void endBySignal(Console& console, StopState& stop, int signalNumber);
