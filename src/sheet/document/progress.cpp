/*
 * Keeps one status line on standard error, whose state decides both when it may be rewritten and
 * whether there is anything to blank.
 */
#include "sheet/document/progress.hpp"

#include <cstdio>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto QUIET_START = std::chrono::seconds(1);
constexpr auto REFRESH = std::chrono::milliseconds(200);
constexpr int LINE_WIDTH = 60;

} // namespace

Progress startProgress(long total) {
    Clock::time_point now = Clock::now();
    return Progress{isatty(STDERR_FILENO) != 0, total, now, now};
}

void showProgress(Progress& progress, long done) {
    if (!progress.enabled) {
        return;
    }
    Clock::time_point now = Clock::now();
    // Both waits must have passed, so frequent calls cost little more than a clock reading.
    if (now - progress.started < QUIET_START || now - progress.lastShown < REFRESH) {
        return;
    }
    std::fprintf(stderr, "\rtagsmith-sheet: %ld / %ld labels", done, progress.total);
    std::fflush(stderr);
    progress.lastShown = now;
    progress.shown = true;
}

void clearProgress(Progress& progress) {
    if (progress.shown) {
        // Pads an empty string to 60 blanks, then returns the cursor to the line's start.
        std::fprintf(stderr, "\r%*s\r", LINE_WIDTH, "");
        std::fflush(stderr);
        progress.shown = false;
    }
}
