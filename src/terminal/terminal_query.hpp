#pragma once
// The questions the program asks of the terminal and of its setting: the terminal's size,
// where its cursor stands, and whether the user's character set is UTF-8.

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
