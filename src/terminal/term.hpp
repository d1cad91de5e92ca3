#pragma once
// The VT/xterm control sequences the program writes and the code page 437 glyphs: text
// only, no input or output (the writer sends them, the terminal queries ask).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// One control sequence, or a few, built in a fixed buffer without allocating: the
// terminal can be restored from any moment with them, a signal handler included.
struct ControlText {
    std::array<char, 128> bytes;
    std::size_t length;
};
// Appends `part`; what would not fit is left out (the sequences here are far shorter).
void addControl(ControlText& text, const ControlText& part);
void appendControl(std::string& out, const ControlText& text);
std::string_view controlBytes(const ControlText& text);

// SGR for a cell: foreground 0 to 31 (16 and up blinking), background 0 to 15 (8 and up
// shown as b - 8). The PC colour bits (blue 1, red 4) are exchanged for the terminal's.
ControlText colours(int foreground, int background);
// Attributes back to the terminal's defaults.
ControlText defaultColours();
ControlText cursorTo(int row, int column);
// Relative moves: `count` cells up, down, right or left, or to a column of the cursor's
// row. A count or column of 1 is left out, as the terminal takes it.
enum class CursorStep : char { up = 'A', down = 'B', right = 'C', left = 'D' };
ControlText cursorSteps(CursorStep step, int count);
ControlText cursorToColumn(int column);
// Scrolling limited to rows top to bottom; both reset and set move the cursor home.
ControlText scrollRegion(int top, int bottom);
ControlText wholeScrollRegion();
ControlText clearWholeScreen(); // in the colours last set
ControlText cursorVisibility(bool visible);
// DECSCUSR: 0 the terminal's default, 1 blinking block, 3 blinking underline.
constexpr int TERMINAL_DEFAULT_CURSOR = 0;
constexpr int BLOCK_CURSOR = 1;
constexpr int UNDERLINE_CURSOR = 3;
ControlText cursorShape(int shape);

// Byte 32 to 126 as itself; every other byte as its code page 437 glyph in UTF-8, or '?'
// when the terminal does not take UTF-8.
void appendGlyph(std::string& out, unsigned char character, bool utf8);

// What the screen terminal shows of the program's own state, kept up to date by the
// console after each operation, so that the terminal can be restored from it alone.
struct TerminalState {
    int fd;             // the screen terminal; -1 when there is nothing to restore
    int cursorRow;      // where the program's cursor stands
    int cursorColumn;   // 1 to W
    int scrollBottom;   // the last row of the scroll region; 0 when none is set
    bool cursorVisible; // the cursor as the terminal shows it
    int cursorShape;    // the shape last set, kept while the cursor is hidden
    int foreground;     // the colours in force; -1 when none were set
    int background;
};
constexpr TerminalState NO_TERMINAL{-1, 1, 1, 0, false, TERMINAL_DEFAULT_CURSOR, -1, -1};
// Default colours and scroll region, the cursor shown in its default shape where the
// program's cursor stands. Nothing is cleared.
ControlText leavingText(const TerminalState& state);
// The scroll region, the cursor (where, its shape, whether shown) and the colours as the
// program had them.
ControlText returningText(const TerminalState& state);

// The same texts around the cursor's place, which changes with almost every operation
// while the rest seldom does: `before`, the row, BETWEEN_ROW_AND_COLUMN, the column,
// `after`.
struct TextAroundCursor {
    ControlText before;
    ControlText after;
};
constexpr std::string_view BETWEEN_ROW_AND_COLUMN = ";";
TextAroundCursor leavingTextAroundCursor(const TerminalState& state);
TextAroundCursor returningTextAroundCursor(const TerminalState& state);
