#pragma once
// The end of a failed or broken run: the report line, the closing of every open file,
// the key wait at the console and the end with exit code 0.

#include <string>

#include "console/console.hpp"
#include "failure/open_files.hpp"
#include "failure/run_error.hpp"

// What a stop ends besides the console: the files still open, which it closes after its
// text, and whether a stop has begun, so that one entered inside it shows nothing more.
struct StopState {
    OpenFiles openFiles;
    bool begun;
};

// The report line without its leading line end: message, " in module TAGSMITH at address "
// and the location, e.g. "Path not found in module TAGSMITH at address 1F4E:0110".
std::string runErrorReport(const RunError& error);

[[noreturn]] void stopWithRunError(Console& console, StopState& stop, const RunError& error);
[[noreturn]] void stopOnBreak(Console& console, StopState& stop);
// Closes the open files, restores the terminal and ends by the signal's default action.
[[noreturn]] void endBySignal(Console& console, StopState& stop, int signalNumber);
