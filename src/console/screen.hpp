#pragma once
// The screen model: W by H cells, each a byte with its colours, a cursor, the current
// colours, the text area (rows 1 to H - 1) and the bottom row that printing never touches.
// It knows nothing of terminals; the screen view shows it on one, and learns from the
// model which cells changed since it last looked, so that no operation costs in
// proportion to the size of the screen.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct Cell {
    unsigned char character;
    std::uint8_t foreground; // 0 to 31; 16 and up blink
    std::uint8_t background; // 0 to 15
    bool known;              // false until the program writes or clears it
};

// The columns of one row written since the view last looked; none when first > last.
struct ChangedColumns {
    int first;
    int last;
};

struct Screen {
    int width;
    int height;
    // Row-major rows in slots: the text rows as a ring that starts at `topSlot` (a scroll
    // moves the start, not the cells), then the bottom row in the last slot.
    std::vector<Cell> cells;
    int topSlot;
    std::vector<ChangedColumns> changed; // per slot
    int changedTop;                      // text rows changedTop to changedBottom may hold changes
    int changedBottom;                   // changedTop > changedBottom: no text row changed
    int row;                             // 1 to height - 1
    int column;                          // 1 to width + 1; width + 1: the row is full
    int foreground;
    int background;
    bool functionKeyLine;
    long scrolls; // text-area scrolls so far; the view follows them with terminal scrolls
    long clears;  // clears so far; the view follows them with a terminal clear
    bool scrollOwedFromStart; // the cursor was found on the bottom row
};

// A screen taken over as found: contents unknown, the cursor where it stood (moved up to
// row H - 1 from the bottom row, scrolling the text area once at the first operation).
// Sizes below 1 column or 2 rows are taken as 1 by 2.
Screen makeScreen(int width, int height, int cursorRow, int cursorColumn);

// The last row of the text area, H - 1.
int lastTextRow(const Screen& screen);

Cell& cellAt(Screen& screen, int row, int column);
const Cell& cellAt(const Screen& screen, int row, int column);

// The columns of `row` written since the changes were last forgotten.
ChangedColumns changedColumns(const Screen& screen, int row);
// The view has shown every change.
void forgetChanges(Screen& screen);

// The scroll owed from the start, if any; each console operation begins with it.
void scrollIfOwedFromStart(Screen& screen);

// Places the characters at the cursor in the current colours, wrapping at the right edge.
void placeText(Screen& screen, std::string_view text);
// Column 1 of the next row, scrolling the text area on its last row.
void moveToNextRow(Screen& screen);
// Rows 2 to H - 1 up by one; row H - 1 blank in the current colours.
void scrollTextArea(Screen& screen);
// Blank text area (and bottom row, or the function-key line) in the current colours.
void clearCells(Screen& screen);
// Draws the function-key line on the bottom row, or blanks that row when it is off.
void drawBottomRow(Screen& screen);
// Row and column kept inside the text area and columns 1 to W + 1.
void placeCursor(Screen& screen, int row, int column);

// The fit rule of a print item of `length` characters at `column`: a line end comes first
// when the item does not fit into the rest of the row, except at column 1.
bool itemNeedsLineEnd(int column, int width, std::size_t length);
// One print item: the fit rule, then the characters as placeText places them.
void placeItem(Screen& screen, std::string_view text);
