#include "driver/stop.hpp"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string_view>

#include <signal.h>
#include <unistd.h>

#include "signals/signals.hpp"
#include "terminal/delays.hpp"

namespace {

constexpr std::string_view KEY_WAIT_TEXT = "Hit any key to return to system";
constexpr std::string_view BREAK_TEXT = "*Break*";

bool operatorAtConsole(const Console& console) {
    return console.inputIsConsole && console.outputIsConsole;
}

// Every end of a run but the normal one: the files closed, the terminal left as found.
void leaveRun(Console& console, StopState& stop) {
    closeEveryOpenFile(stop.openFiles);
    endConsole(console);
}

// std::exit rather than _exit: the run ends exactly as a normal end does (returning from
// main), and the terminal has already been restored by endConsole, not by a handler.
[[noreturn]] void endRun(Console& console, StopState& stop) {
    closeEveryOpenFile(stop.openFiles);
    takeLateCursorReport(console);
    endRunIfSignalled(console, stop); // one that came while the report was waited for
    leaveRun(console, stop);
    std::exit(0);
}

void waitForKey(Console& console, StopState& stop) {
    writeLineEnd(console);
    writeAtCursor(console, KEY_WAIT_TEXT);
    if (pauseFor(keyWaitPauseMs()) == Noted::ending) {
        endRunIfSignalled(console, stop);
    }
    discardTypedAhead(console.keyboard);
    Key key = readKeyKeepingScreen(console);
    if (key.name == KeyName::runEnding) {
        endRunIfSignalled(console, stop);
    }
    // A keyboard that fails ends the wait; the first report stands.
    if (key.name == KeyName::readFailed) {
        return;
    }
    writeLineEnd(console);
}

// A report of its own when the stop itself failed before its text was shown.
void showInternalError(Console& console) {
    try {
        writeLineEnd(console);
        writeAtCursor(console,
                      runErrorReport(RunError{INTERNAL_ERROR, ErrorPlace::unexpectedFailure}));
        writeLineEnd(console);
    } catch (...) {
        // Nothing more can be shown; the files are still closed.
    }
}

// Every stop: its text, the closing of the files, the key wait at the console, the end.
// Only the first stop of a run shows anything (a failure or signal inside the stop must not
// start another one); nothing raised inside it is reported again, and whatever is thrown
// inside it, the files are closed and the run ends.
[[noreturn]] void stopAfter(Console& console, StopState& stop,
                            const std::function<void()>& showText) {
    if (stop.begun) {
        endRun(console, stop);
    }
    stop.begun = true;
    bool shown = false;
    try {
        endRunIfSignalled(console, stop); // a run that is to end by a signal shows no report
        showText();
        shown = true;
        closeEveryOpenFile(stop.openFiles);
        endRunIfSignalled(console, stop); // one that came while a close waited ends the run
        if (operatorAtConsole(console)) {
            waitForKey(console, stop);
        }
    } catch (...) {
        if (!shown) {
            showInternalError(console);
        }
    }
    endRun(console, stop);
}

} // namespace

void stopWithRunError(Console& console, StopState& stop, const RunError& error) {
    stopAfter(console, stop, [&] {
        writeLineEnd(console);
        writeAtCursor(console, runErrorReport(error));
        writeLineEnd(console);
    });
}

void stopOnBreak(Console& console, StopState& stop) {
    stopAfter(console, stop, [&] {
        discardTypedAhead(console.keyboard);
        writeAtCursor(console, BREAK_TEXT);
    });
}

void endBySignal(Console& console, StopState& stop, int signalNumber) {
    stop.begun = true;
    leaveRun(console, stop);
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    // Only a signal whose default action is not the end gets here.
    _exit(128 + signalNumber);
}

void endRunIfSignalled(Console& console, StopState& stop) {
    if (int signalNumber = takeNotedTermination()) {
        endBySignal(console, stop, signalNumber);
    }
}
