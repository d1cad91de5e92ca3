#include "console/screen_view.hpp"

#include <algorithm>

#include <unistd.h>

#include "platform/terminal_query.hpp"
#include "platform/writer.hpp"

namespace {

constexpr int NOT_SURE = 0;

// One showing: the view's buffer filled with what the terminal needs to show the model.
struct Update {
    ScreenView& view;
    Screen& screen;
    bool drawing = false;
    bool redrawTextArea = false; // scrolled without a region: every text row afresh
};

void beginDrawing(Update& update) {
    if (update.drawing) {
        return;
    }
    update.drawing = true;
    if (update.view.terminalCursorVisible) {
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

// The shortest way there: nothing, a carriage return, a line end that cannot scroll, or
// a cursor position.
void moveTerminalCursor(Update& update, int row, int column) {
    ScreenView& view = update.view;
    if (view.cursorRow == row && view.cursorColumn == column) {
        return;
    }
    if (view.cursorRow == row && column == 1) {
        view.out += '\r';
    } else if (view.cursorRow != NOT_SURE && row == view.cursorRow + 1 && column == 1 &&
               view.cursorRow < lastTextRow(update.screen)) {
        view.out += "\r\n";
    } else {
        appendControl(view.out, cursorTo(row, column));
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
    // After a glyph the terminal may take as wide, the column is not sure.
    view.cursorColumn = column + 1;
    if (cell.character < 32 || cell.character > 126) {
        view.cursorRow = NOT_SURE;
    }
}

// Cells the program never wrote are never written: the terminal keeps what it showed.
void drawColumns(Update& update, int row, ChangedColumns columns) {
    for (int column = columns.first; column <= columns.last; ++column) {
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
void placeTerminalCursor(Update& update) {
    ScreenView& view = update.view;
    const Screen& screen = update.screen;
    if (screen.column <= screen.width) {
        moveTerminalCursor(update, screen.row, screen.column);
    } else if (view.cursorRow != screen.row || view.cursorColumn < screen.width) {
        moveTerminalCursor(update, screen.row, screen.width);
    }
    if (view.cursorVisible && view.cursorShape != view.terminalCursorShape) {
        appendControl(view.out, cursorShape(view.cursorShape));
        view.terminalCursorShape = view.cursorShape;
    }
    if (view.cursorVisible != view.terminalCursorVisible) {
        appendControl(view.out, cursorVisibility(view.cursorVisible));
        view.terminalCursorVisible = view.cursorVisible;
    }
}

} // namespace

ScreenView makeScreenView(int fd, const Screen& screen) {
    ScreenView view{};
    view.fd = fd;
    view.shared = fd == STDOUT_FILENO;
    view.utf8 = fd >= 0 && localeUsesUtf8();
    view.scrollRegion = screen.height >= 3;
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
