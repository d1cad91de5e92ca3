#include "console/screen_view.hpp"

#include <algorithm>

#include <unistd.h>

#include "console/cursor_moves.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/writer.hpp"

namespace {

constexpr int NOT_SURE = 0;

// One showing: the view's buffer filled with what the terminal needs to show the model.
struct Update {
    ScreenView& view;
    Screen& screen;
    bool drawing = false;
    bool redrawTextArea = false; // scrolled without a region: every text row afresh
    bool cursorMayStayShown = false;
};

// A change of one cell is drawn with the cursor left shown, since hiding and showing it
// would cost more than the change; anything larger is drawn with it hidden, so that it
// does not run across the row.
bool changesOneCellAtMost(const Screen& screen) {
    int cells = 0;
    auto count = [&](int row) {
        ChangedColumns columns = changedColumns(screen, row);
        cells += std::max(0, columns.last - columns.first + 1);
    };
    for (int row = screen.changedTop; row <= screen.changedBottom && cells <= 1; ++row) {
        count(row);
    }
    count(screen.height);
    return cells <= 1;
}

void beginDrawing(Update& update) {
    if (update.drawing) {
        return;
    }
    update.drawing = true;
    if (update.view.terminalCursorVisible && !update.cursorMayStayShown) {
        appendControl(update.view.out, cursorVisibility(false));
        update.view.terminalCursorVisible = false;
    }
}

void useColours(Update& update, int foreground, int background) {
    ScreenView& view = update.view;
    if (foreground != view.foreground || background != view.background) {
        appendControl(view.out, colours(foreground, background));
        view.foreground = foreground;
        view.background = background;
    }
}

// Moving right along a row by writing the cells passed over once more, where that is
// shorter than the move: cells the terminal shows as the model has them, plain characters
// in the colours in force.
bool stepOverCells(Update& update, int row, int column, std::size_t moveLength) {
    ScreenView& view = update.view;
    int count = column - view.cursorColumn;
    if (view.cursorRow != row || count <= 0 || static_cast<std::size_t>(count) >= moveLength) {
        return false;
    }
    for (int passed = view.cursorColumn; passed < column; ++passed) {
        const Cell& cell = cellAt(update.screen, row, passed);
        if (!cell.known || cell.character < 32 || cell.character > 126 ||
            cell.foreground != view.foreground || cell.background != view.background) {
            return false;
        }
    }
    for (int passed = view.cursorColumn; passed < column; ++passed) {
        view.out += static_cast<char>(cellAt(update.screen, row, passed).character);
    }
    return true;
}

// The shortest way there: the cells passed over, a relative move or a cursor position.
void moveTerminalCursor(Update& update, int row, int column) {
    ScreenView& view = update.view;
    if (view.cursorRow == row && view.cursorColumn == column) {
        return;
    }
    CursorArea area{view.windowWidth, std::min(lastTextRow(update.screen), view.windowHeight)};
    ControlText move = shortestCursorMove(CursorSpot{view.cursorRow, view.cursorColumn},
                                          CursorSpot{row, column}, area);
    if (!stepOverCells(update, row, column, move.length)) {
        appendControl(view.out, move);
    }
    view.cursorRow = row;
    view.cursorColumn = column;
}

void followClear(Update& update) {
    beginDrawing(update);
    useColours(update, update.screen.foreground, update.screen.background);
    appendControl(update.view.out, clearWholeScreen());
    update.view.clearsShown = update.screen.clears;
    update.view.scrollsShown = update.screen.scrolls;
}

// Scrolls the terminal's text area as often as the model's scrolled, each a line feed on
// the last row of the scroll region, in the colours that the model blanked the new rows
// with. Without a region the rows are written afresh.
void followScrolls(Update& update) {
    ScreenView& view = update.view;
    long owed = update.screen.scrolls - view.scrollsShown;
    view.scrollsShown = update.screen.scrolls;
    if (owed <= 0) {
        return;
    }
    beginDrawing(update);
    if (!view.scrollRegion) {
        update.redrawTextArea = true;
        return;
    }
    useColours(update, update.screen.foreground, update.screen.background);
    int bottom = lastTextRow(update.screen);
    if (view.cursorRow != bottom) {
        moveTerminalCursor(update, bottom, 1);
    } else if (view.cursorColumn != 1) {
        view.out += '\r';
    }
    view.out.append(static_cast<std::size_t>(std::min<long>(owed, bottom)), '\n');
    view.cursorRow = bottom;
    view.cursorColumn = 1;
}

void drawCell(Update& update, int row, int column, const Cell& cell) {
    ScreenView& view = update.view;
    beginDrawing(update);
    moveTerminalCursor(update, row, column);
    useColours(update, cell.foreground, cell.background);
    appendGlyph(view.out, cell.character, view.utf8);
    // After a glyph the terminal may take as wide, the column is not sure; nor is it after
    // the last column of a window narrower than the screen.
    view.cursorColumn = column + 1;
    if (cell.character < 32 || cell.character > 126 ||
        (column == view.windowWidth && column < update.screen.width)) {
        view.cursorRow = NOT_SURE;
    }
}

// Cells the program never wrote are never written: the terminal keeps what it showed.
// Cells outside the window are not drawn.
void drawColumns(Update& update, int row, ChangedColumns columns) {
    if (row > update.view.windowHeight) {
        return;
    }
    int last = std::min(columns.last, update.view.windowWidth);
    for (int column = columns.first; column <= last; ++column) {
        const Cell& cell = cellAt(update.screen, row, column);
        if (cell.known) {
            drawCell(update, row, column, cell);
        }
    }
}

void drawChangedCells(Update& update) {
    Screen& screen = update.screen;
    if (update.redrawTextArea) {
        for (int row = 1; row <= lastTextRow(screen); ++row) {
            drawColumns(update, row, ChangedColumns{1, screen.width});
        }
    } else {
        for (int row = screen.changedTop; row <= screen.changedBottom; ++row) {
            drawColumns(update, row, changedColumns(screen, row));
        }
    }
    drawColumns(update, screen.height, changedColumns(screen, screen.height));
    forgetChanges(screen);
}

// The terminal cursor at the model's cursor; a full row (column W + 1) shows it on the
// last column, where the terminal also stands when it waits to wrap.
// A cursor outside a smaller window stays hidden.
void placeTerminalCursor(Update& update) {
    ScreenView& view = update.view;
    const Screen& screen = update.screen;
    int column = std::min(screen.column, screen.width);
    bool inWindow = screen.row <= view.windowHeight && column <= view.windowWidth;
    if (inWindow && (screen.column <= screen.width || view.cursorRow != screen.row ||
                     view.cursorColumn < screen.width)) {
        moveTerminalCursor(update, screen.row, column);
    }
    bool visible = view.cursorVisible && inWindow;
    if (visible && view.cursorShape != view.terminalCursorShape) {
        appendControl(view.out, cursorShape(view.cursorShape));
        view.terminalCursorShape = view.cursorShape;
    }
    if (visible != view.terminalCursorVisible) {
        appendControl(view.out, cursorVisibility(visible));
        view.terminalCursorVisible = visible;
    }
}

// The terminal as the program last left it, in the window it has now: a region only where
// the window holds the whole screen (a resize resets it), the cursor hidden in the shape
// last set, the screen cleared, and where its cursor stands and the colours not sure.
void retakeTerminal(ScreenView& view, const Screen& screen) {
    TerminalSize window = terminalSize(view.fd);
    view.windowWidth = std::min(window.width, screen.width);
    view.windowHeight = std::min(window.height, screen.height);
    view.scrollRegion = screen.height >= 3 && view.windowHeight == screen.height;
    appendControl(view.out, cursorVisibility(false));
    appendControl(view.out, cursorShape(view.terminalCursorShape));
    appendControl(view.out,
                  view.scrollRegion ? scrollRegion(1, lastTextRow(screen)) : wholeScrollRegion());
    appendControl(view.out, defaultColours());
    appendControl(view.out, clearWholeScreen());
    view.terminalCursorVisible = false;
    view.foreground = -1;
    view.background = -1;
    view.cursorRow = NOT_SURE;
}

} // namespace

ScreenView makeScreenView(int fd, const Screen& screen) {
    ScreenView view{};
    view.fd = fd;
    view.shared = fd == STDOUT_FILENO;
    view.utf8 = fd >= 0 && localeUsesUtf8();
    view.scrollRegion = screen.height >= 3;
    view.windowWidth = screen.width;
    view.windowHeight = screen.height;
    view.scrollsShown = screen.scrolls;
    view.clearsShown = screen.clears;
    view.foreground = -1;
    view.background = -1;
    view.terminalCursorShape = TERMINAL_DEFAULT_CURSOR;
    view.cursorShape = UNDERLINE_CURSOR;
    if (fd >= 0) {
        appendControl(view.out, cursorVisibility(false));
        if (view.scrollRegion) {
            appendControl(view.out, scrollRegion(1, lastTextRow(screen)));
        }
        int column = std::min(screen.column, screen.width);
        appendControl(view.out, cursorTo(screen.row, column));
        view.cursorRow = screen.row;
        view.cursorColumn = column;
        writeToTerminal(view, view.out);
    }
    return view;
}

void showScreen(ScreenView& view, Screen& screen) {
    if (view.fd < 0) {
        forgetChanges(screen);
        return;
    }
    view.out.clear();
    Update update{view, screen};
    update.cursorMayStayShown = screen.clears == view.clearsShown &&
                                screen.scrolls == view.scrollsShown && changesOneCellAtMost(screen);
    if (screen.clears != view.clearsShown) {
        followClear(update);
    }
    followScrolls(update);
    drawChangedCells(update);
    placeTerminalCursor(update);
    if (!view.out.empty()) {
        writeToTerminal(view, view.out);
    }
}

void repaintScreen(ScreenView& view, Screen& screen) {
    if (view.fd < 0) {
        forgetChanges(screen);
        return;
    }
    view.out.clear();
    retakeTerminal(view, screen);
    view.clearsShown = screen.clears;
    view.scrollsShown = screen.scrolls;
    Update update{view, screen};
    update.drawing = true; // the cursor is hidden already
    for (int row = 1; row <= screen.height; ++row) {
        drawColumns(update, row, ChangedColumns{1, screen.width});
    }
    forgetChanges(screen);
    placeTerminalCursor(update);
    writeToTerminal(view, view.out);
}

bool writeToTerminal(const ScreenView& view, std::string_view bytes) {
    return view.shared ? writeShared(view.fd, bytes) : writeAll(view.fd, bytes);
}

TerminalState terminalState(const ScreenView& view, const Screen& screen) {
    return TerminalState{view.fd,
                         screen.row,
                         std::min(screen.column, screen.width),
                         view.scrollRegion ? lastTextRow(screen) : 0,
                         view.terminalCursorVisible,
                         view.terminalCursorShape,
                         view.foreground,
                         view.background};
}
