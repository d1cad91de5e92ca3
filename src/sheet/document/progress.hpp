#pragma once
// The line "labels done / total" on standard error, for an operator at a terminal waiting on
// a long job: shown only there, only after the first second, rewritten in place.

#include <chrono>

struct Progress {
    bool enabled;
    long total;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastShown;
    bool shown = false;
};

// Progress for `total` labels, shown when standard error is a terminal.
Progress startProgress(long total);

void showProgress(Progress& progress, long done);

// Blanks the line, so that a message or the prompt starts on a clean line.
void clearProgress(Progress& progress);
