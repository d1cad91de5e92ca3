#pragma once
// The VT/xterm control sequences the program writes, appended to an output buffer, and
// the few questions it asks of a terminal (its size, where its cursor stands).

#include <string>
#include <string_view>

// SGR for a cell: foreground 0 to 31 (16 and up blinking), background 0 to 15 (8 and up
// shown as b - 8). The PC colour bits (blue 1, red 4) are exchanged for the terminal's.
void appendColours(std::string& out, int foreground, int background);
// Attributes back to the terminal's defaults.
void appendDefaultColours(std::string& out);
void appendCursorTo(std::string& out, int row, int column);
// Byte 32 to 126 as itself; every other byte as its code page 437 glyph in UTF-8, or '?'
// when the terminal does not take UTF-8.
void appendGlyph(std::string& out, unsigned char character, bool utf8);
// Scrolling limited to rows top to bottom; both reset and set move the cursor home.
void appendScrollRegion(std::string& out, int top, int bottom);
void appendWholeScrollRegion(std::string& out);
void appendClearScreen(std::string& out); // in the colours last set
void appendCursorVisible(std::string& out, bool visible);
// DECSCUSR: 0 the terminal's default, 1 blinking block, 3 blinking underline.
constexpr int TERMINAL_DEFAULT_CURSOR = 0;
constexpr int BLOCK_CURSOR = 1;
constexpr int UNDERLINE_CURSOR = 3;
void appendCursorShape(std::string& out, int shape);

// The character set of the user's locale is UTF-8. The program's own locale is left as it
// was.
bool localeUsesUtf8();

// Writes all of `bytes`, going on after interruptions; false when a write failed, or was
// interrupted by a signal that ends the run while nobody took the output.
bool writeAll(int fd, std::string_view bytes);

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
