#include "console/screen.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr int FUNCTION_KEY_FIELD = 8;

std::size_t indexOf(const Screen& screen, int row, int column) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(screen.width) +
           static_cast<std::size_t>(column - 1);
}

Cell currentBlank(const Screen& screen) {
    return Cell{' ', static_cast<std::uint8_t>(screen.foreground),
                static_cast<std::uint8_t>(screen.background), true};
}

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
    screen.foreground = 7;
    screen.background = 0;
    screen.scrollAtFirstOperation = cursorRow >= screen.height;
    placeCursor(screen, cursorRow, cursorColumn);
    return screen;
}

Cell& cellAt(Screen& screen, int row, int column) {
    return screen.cells[indexOf(screen, row, column)];
}

const Cell& cellAt(const Screen& screen, int row, int column) {
    return screen.cells[indexOf(screen, row, column)];
}

void settleStartScroll(Screen& screen) {
    if (screen.scrollAtFirstOperation) {
        screen.scrollAtFirstOperation = false;
        scrollTextArea(screen);
    }
}

void placeText(Screen& screen, std::string_view text) {
    for (char character : text) {
        if (screen.column > screen.width) {
            endLine(screen);
        }
        Cell cell = currentBlank(screen);
        cell.character = static_cast<unsigned char>(character);
        cellAt(screen, screen.row, screen.column) = cell;
        ++screen.column;
    }
}

void endLine(Screen& screen) {
    screen.column = 1;
    if (screen.row >= lastTextRow(screen)) {
        scrollTextArea(screen);
    } else {
        ++screen.row;
    }
}

void scrollTextArea(Screen& screen) {
    auto textStart = screen.cells.begin();
    auto textEnd = textStart + static_cast<std::ptrdiff_t>(indexOf(screen, lastTextRow(screen), 1));
    std::copy(textStart + screen.width, textEnd + screen.width, textStart);
    blankRow(screen, lastTextRow(screen));
    ++screen.scrolls;
}

void clearCells(Screen& screen) {
    for (int row = 1; row <= lastTextRow(screen); ++row) {
        blankRow(screen, row);
    }
    drawBottomRow(screen);
    screen.row = 1;
    screen.column = 1;
    ++screen.clears;
}

void drawBottomRow(Screen& screen) {
    blankRow(screen, screen.height);
    if (!screen.functionKeyLine) {
        return;
    }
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
        endLine(screen);
    }
    placeText(screen, text);
}
