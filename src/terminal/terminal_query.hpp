#pragma once
// The questions the program asks of the terminal and of its setting: the terminal's size,
// where its cursor stands, and whether the user's character set is UTF-8.

#include <chrono>
#include <string>

// The character set of the user's locale is UTF-8. The program's own locale is left as it
// was.
bool localeUsesUtf8();

struct TerminalSize {
    int width;
    int height;
};
// The size of the terminal on `fd`; 80 by 25 when it has none or reports zero.
TerminalSize terminalSize(int fd);

struct CursorPosition {
    int row;    // 1-based; 0 when the terminal did not answer
    int column; // 1-based; 0 when the terminal did not answer
};
// Asks the terminal on `outFd` where its cursor is and waits about 200 ms for the answer
// on `inFd` (in raw mode). Other bytes that arrive meanwhile are appended to `typedAhead`
// in order.
CursorPosition askCursorPosition(int outFd, int inFd, std::string& typedAhead);

// A cursor report that did not come in time: the terminal still owes it and will put it
// into its input whenever it comes, where the next reader would take it for typed keys.
struct OwedCursorReport {
    int fd; // the terminal the answer comes on, -1 when none is owed
    std::chrono::steady_clock::time_point asked;
};
constexpr int NO_OWED_REPORT = -1;
// Whether `bytes` hold a whole cursor report.
bool holdsCursorReport(const std::string& bytes);
// Takes the owed report off the terminal's input (in raw mode), waiting for it at most a
// second from the question; a SIGTERM or SIGHUP noted ends the wait. Keys typed after it
// stay; bytes before it, which only came while the program ran, go with it. Once the second
// is over, a report already there is taken, and the first byte that cannot be part of one
// ends the take.
void takeOwedCursorReport(const OwedCursorReport& owed);

// Whether `fd` is a terminal whose foreground process group is another one than the
// program's: a background job, which may neither set the terminal nor read from it.
bool terminalInBackground(int fd);
