#pragma once
// The end of a failed or broken run: the report line, the closing of every open file,
// the key wait at the console and the end with exit code 0. And the end of a run by a
// signal: the one place where a SIGTERM or SIGHUP noted (signals/signals) becomes the
// run's end, asked by the label loop after each label, by the guarded entry when the
// dialogue is left, and by the stop's own steps.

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
// Ends the run by the SIGTERM or SIGHUP noted and not yet taken, taking it; returns when
// none was noted.
void endRunIfSignalled(Console& console, StopState& stop);
