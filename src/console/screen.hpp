#pragma once
// The screen model: W by H cells, each a byte with its colours, a cursor, the current
// colours, the text area (rows 1 to H - 1) and the bottom row that printing never touches.
// It knows nothing of terminals; the screen view shows it on one.

#include <cstdint>
#include <string_view>
#include <vector>

struct Cell {
    unsigned char character;
    std::uint8_t foreground; // 0 to 31; 16 and up blink
    std::uint8_t background; // 0 to 15
    bool known;              // false until the program writes or clears it
};

struct Screen {
    int width;
    int height;
    std::vector<Cell> cells; // row-major, row 1 first
    int row;                 // 1 to height - 1
    int column;              // 1 to width + 1; width + 1: the row is full
    int foreground;
    int background;
    bool functionKeyLine;
    long scrolls; // text-area scrolls so far; the view follows them with terminal scrolls
};

// A screen taken over as found: contents unknown, the cursor where it stood (moved up to
// row H - 1 from the bottom row, scrolling the text area once at the first operation).
Screen makeScreen(int width, int height, int cursorRow, int cursorColumn);

Cell& cellAt(Screen& screen, int row, int column);
const Cell& cellAt(const Screen& screen, int row, int column);

// Places the characters at the cursor in the current colours, wrapping at the right edge.
void placeText(Screen& screen, std::string_view text);
// Column 1 of the next row, scrolling the text area on its last row.
void endLine(Screen& screen);
// Blank text area (and bottom row, or the function-key line) in the current colours.
void clearCells(Screen& screen);
// Draws the function-key line on the bottom row, or blanks that row when it is off.
void drawBottomRow(Screen& screen);
