/*
 * Keeps the model's cells, cursor and record of changes in step as text is placed, scrolled and
 * cleared. Each row number goes through a ring of slots, so a scroll moves one index and blanks
 * one row. Text flows from the fit rule through wrapping into single cells, and each written cell
 * widens its row's changed span. Scrolls and clears are counted instead of marked, so a reader
 * must follow both counters as well as the spans.
 */
#include "console/screen.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr int FUNCTION_KEY_FIELD = 8;
constexpr ChangedColumns NO_COLUMNS{1, 0};

// With height 25 and topSlot 3, row 1 is slot 3, row 22 wraps to slot 0, and row 25 is slot 24,
// outside the ring.
int slotOf(const Screen& screen, int row) {
    if (row == screen.height) {
        return lastTextRow(screen);
    }
    return (screen.topSlot + row - 1) % lastTextRow(screen);
}

// Nothing is checked here: column width + 1, a legal cursor position, would land in the next
// slot's first cell, so callers wrap first.
std::size_t indexOf(const Screen& screen, int row, int column) {
    return static_cast<std::size_t>(slotOf(screen, row)) * static_cast<std::size_t>(screen.width) +
           static_cast<std::size_t>(column - 1);
}

// An empty range whose ends lie beyond every text row, so the first min and max in markChanged set
// both to that row.
void noTextRowChanged(Screen& screen) {
    screen.changedTop = screen.height;
    screen.changedBottom = 0;
}

// One span per row: marking columns 3 and 70 also covers the unchanged cells between them.
void markChanged(Screen& screen, int row, int firstColumn, int lastColumn) {
    ChangedColumns& columns = screen.changed[static_cast<std::size_t>(slotOf(screen, row))];
    if (columns.first > columns.last) {
        columns = {firstColumn, lastColumn};
    } else {
        columns.first = std::min(columns.first, firstColumn);
        columns.last = std::max(columns.last, lastColumn);
    }
    if (row < screen.height) {
        screen.changedTop = std::min(screen.changedTop, row);
        screen.changedBottom = std::max(screen.changedBottom, row);
    }
}

Cell currentBlank(const Screen& screen) {
    return Cell{' ', static_cast<std::uint8_t>(screen.foreground),
                static_cast<std::uint8_t>(screen.background), true};
}

// Marks nothing as changed; the caller either marks the row or counts a scroll or clear.
void blankRow(Screen& screen, int row) {
    auto start = screen.cells.begin() + static_cast<std::ptrdiff_t>(indexOf(screen, row, 1));
    std::fill(start, start + screen.width, currentBlank(screen));
}

} // namespace

int lastTextRow(const Screen& screen) {
    return screen.height - 1;
}

Screen makeScreen(int width, int height, int cursorRow, int cursorColumn) {
    Screen screen{};
    screen.width = std::max(width, 1);
    screen.height = std::max(height, 2);
    screen.cells.assign(static_cast<std::size_t>(screen.width) *
                            static_cast<std::size_t>(screen.height),
                        Cell{' ', 7, 0, false});
    screen.changed.assign(static_cast<std::size_t>(screen.height), NO_COLUMNS);
    noTextRowChanged(screen);
    screen.foreground = 7;
    screen.background = 0;
    // Must compare the row as given, because placeCursor then moves it up into the text area.
    screen.scrollOwedFromStart = cursorRow >= screen.height;
    placeCursor(screen, cursorRow, cursorColumn);
    return screen;
}

Cell& cellAt(Screen& screen, int row, int column) {
    return screen.cells[indexOf(screen, row, column)];
}

const Cell& cellAt(const Screen& screen, int row, int column) {
    return screen.cells[indexOf(screen, row, column)];
}

ChangedColumns changedColumns(const Screen& screen, int row) {
    return screen.changed[static_cast<std::size_t>(slotOf(screen, row))];
}

void forgetChanges(Screen& screen) {
    for (int row = screen.changedTop; row <= screen.changedBottom; ++row) {
        screen.changed[static_cast<std::size_t>(slotOf(screen, row))] = NO_COLUMNS;
    }
    // The bottom row never enters changedTop to changedBottom, so its span is reset separately.
    screen.changed[static_cast<std::size_t>(slotOf(screen, screen.height))] = NO_COLUMNS;
    noTextRowChanged(screen);
}

void scrollIfOwedFromStart(Screen& screen) {
    if (screen.scrollOwedFromStart) {
        screen.scrollOwedFromStart = false;
        scrollTextArea(screen);
    }
}

void placeText(Screen& screen, std::string_view text) {
    for (char character : text) {
        // The wrap waits for the next character, so text that exactly fills the last text row does
        // not scroll it.
        if (screen.column > screen.width) {
            moveToNextRow(screen);
        }
        Cell cell = currentBlank(screen);
        cell.character = static_cast<unsigned char>(character);
        cellAt(screen, screen.row, screen.column) = cell;
        markChanged(screen, screen.row, screen.column, screen.column);
        ++screen.column;
    }
}

void moveToNextRow(Screen& screen) {
    screen.column = 1;
    if (screen.row >= lastTextRow(screen)) {
        scrollTextArea(screen);
    } else {
        ++screen.row;
    }
}

// The top row's slot becomes the new last row: the cells stay where they are. What was
// written there scrolled away unseen; the view follows the scroll with the terminal's own.
void scrollTextArea(Screen& screen) {
    int reused = screen.topSlot;
    screen.topSlot = (screen.topSlot + 1) % lastTextRow(screen);
    // Relies on topSlot having advanced: the last text row now maps to the reused slot.
    blankRow(screen, lastTextRow(screen));
    screen.changed[static_cast<std::size_t>(reused)] = NO_COLUMNS;
    // Marked rows moved up with their slots, so the range follows: 5 to 9 becomes 4 to 8, and row
    // 1 alone becomes empty.
    screen.changedTop = std::max(1, screen.changedTop - 1);
    screen.changedBottom = std::min(screen.changedBottom, lastTextRow(screen)) - 1;
    if (screen.changedBottom < screen.changedTop) {
        noTextRowChanged(screen);
    }
    ++screen.scrolls;
}

// The view follows a clear with the terminal's clear: only the function-key line is left
// to draw.
void clearCells(Screen& screen) {
    for (int row = 1; row <= screen.height; ++row) {
        blankRow(screen, row);
    }
    // Comes before drawBottomRow, whose mark on the bottom row would otherwise be lost.
    forgetChanges(screen);
    if (screen.functionKeyLine) {
        drawBottomRow(screen);
    }
    screen.row = 1;
    screen.column = 1;
    ++screen.clears;
}

void drawBottomRow(Screen& screen) {
    blankRow(screen, screen.height);
    markChanged(screen, screen.height, 1, screen.width);
    if (!screen.functionKeyLine) {
        return;
    }
    // Only whole fields are numbered: width 80 gives 1 to 10, with 10 starting at column 73.
    for (int key = 1; key * FUNCTION_KEY_FIELD <= screen.width; ++key) {
        std::string number = std::to_string(key);
        int column = (key - 1) * FUNCTION_KEY_FIELD + 1;
        for (char digit : number) {
            cellAt(screen, screen.height, column++).character = static_cast<unsigned char>(digit);
        }
    }
}

void placeCursor(Screen& screen, int row, int column) {
    screen.row = std::clamp(row, 1, lastTextRow(screen));
    screen.column = std::clamp(column, 1, screen.width + 1);
}

bool itemNeedsLineEnd(int column, int width, std::size_t length) {
    // Signed: a redirected stream's column may already lie past the width.
    return column > 1 &&
           static_cast<long long>(length) > static_cast<long long>(width) - column + 1;
}

void placeItem(Screen& screen, std::string_view text) {
    if (itemNeedsLineEnd(screen.column, screen.width, text.size())) {
        moveToNextRow(screen);
    }
    placeText(screen, text);
}
