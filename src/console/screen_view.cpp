#include "console/screen_view.hpp"

#include <algorithm>

#include "platform/term.hpp"

namespace {

constexpr int NO_POSITION = 0;

bool sameCell(const Cell& a, const Cell& b) {
    return a.known == b.known && a.character == b.character && a.foreground == b.foreground &&
           a.background == b.background;
}

// The terminal cursor stands at the model's cursor; a full row (column W + 1) shows it on
// the last column.
void appendModelCursor(std::string& out, const Screen& screen) {
    appendCursorTo(out, screen.row, std::min(screen.column, screen.width));
}

void appendTextAreaRegion(std::string& out, const ScreenView& view, const Screen& screen) {
    if (view.scrollRegion) {
        appendScrollRegion(out, 1, lastTextRow(screen));
    }
}

// One update: what the terminal needs to show `screen`, with `shown` following along.
struct Update {
    ScreenView& view;
    const Screen& screen;
    std::string out;
    bool drawing = false;
    int lastForeground = -1; // colours last set in this update; -1: not yet
    int lastBackground = -1;
    int cursorRow = NO_POSITION; // where the terminal cursor stands; NO_POSITION: unsure
    int cursorColumn = NO_POSITION;
};

void beginDrawing(Update& update) {
    if (!update.drawing) {
        update.drawing = true;
        if (update.view.terminalCursorVisible) {
            appendCursorVisible(update.out, false);
            update.view.terminalCursorVisible = false;
        }
    }
}

void useColours(Update& update, int foreground, int background) {
    if (foreground != update.lastForeground || background != update.lastBackground) {
        appendColours(update.out, foreground, background);
        update.lastForeground = foreground;
        update.lastBackground = background;
    }
}

void followClear(Update& update) {
    Screen& shown = update.view.shown;
    beginDrawing(update);
    useColours(update, update.screen.foreground, update.screen.background);
    appendClearScreen(update.out);
    std::fill(shown.cells.begin(), shown.cells.end(),
              Cell{' ', static_cast<std::uint8_t>(update.screen.foreground),
                   static_cast<std::uint8_t>(update.screen.background), true});
    shown.clears = update.screen.clears;
    shown.scrolls = update.screen.scrolls;
}

// Scrolls the terminal's text area as often as the model's scrolled, each a line feed on
// the last row of the scroll region; without a region the rows are written afresh.
void followScrolls(Update& update) {
    Screen& shown = update.view.shown;
    long owed = update.screen.scrolls - shown.scrolls;
    shown.scrolls = update.screen.scrolls;
    if (owed <= 0) {
        return;
    }
    beginDrawing(update);
    long lines = std::min<long>(owed, lastTextRow(shown));
    if (!update.view.scrollRegion) {
        for (int row = 1; row <= lastTextRow(shown); ++row) {
            for (int column = 1; column <= shown.width; ++column) {
                cellAt(shown, row, column).known = false;
            }
        }
        return;
    }
    useColours(update, update.screen.foreground, update.screen.background);
    appendCursorTo(update.out, lastTextRow(shown), 1);
    update.out.append(static_cast<std::size_t>(lines), '\n');
    update.cursorRow = NO_POSITION;
    shown.foreground = update.screen.foreground;
    shown.background = update.screen.background;
    for (long i = 0; i < lines; ++i) {
        scrollTextArea(shown);
    }
    shown.scrolls = update.screen.scrolls;
}

void drawCell(Update& update, int row, int column, const Cell& cell) {
    beginDrawing(update);
    if (row != update.cursorRow || column != update.cursorColumn) {
        appendCursorTo(update.out, row, column);
    }
    useColours(update, cell.foreground, cell.background);
    appendGlyph(update.out, cell.character, update.view.utf8);
    update.cursorRow = row;
    update.cursorColumn = column + 1;
    // Past the last column the terminal waits to wrap; after a glyph it may take as wide,
    // the column is unsure. Either way the next cell places the cursor afresh.
    if (column == update.screen.width || cell.character < 32 || cell.character > 126) {
        update.cursorRow = NO_POSITION;
    }
}

void drawChangedCells(Update& update) {
    Screen& shown = update.view.shown;
    for (int row = 1; row <= update.screen.height; ++row) {
        for (int column = 1; column <= update.screen.width; ++column) {
            const Cell& wanted = cellAt(update.screen, row, column);
            Cell& held = cellAt(shown, row, column);
            if (wanted.known && !sameCell(wanted, held)) {
                drawCell(update, row, column, wanted);
                held = wanted;
            }
        }
    }
}

void placeTerminalCursor(Update& update) {
    Screen& shown = update.view.shown;
    if (update.drawing || shown.row != update.screen.row || shown.column != update.screen.column) {
        appendModelCursor(update.out, update.screen);
        shown.row = update.screen.row;
        shown.column = update.screen.column;
    }
    ScreenView& view = update.view;
    if (view.cursorVisible && view.cursorShape != view.terminalCursorShape) {
        appendCursorShape(update.out, view.cursorShape);
        view.terminalCursorShape = view.cursorShape;
    }
    if (view.cursorVisible != view.terminalCursorVisible) {
        appendCursorVisible(update.out, view.cursorVisible);
        view.terminalCursorVisible = view.cursorVisible;
    }
}

} // namespace

ScreenView makeScreenView(int fd, const Screen& screen) {
    ScreenView view{fd,
                    screen,
                    false,
                    UNDERLINE_CURSOR,
                    false,
                    TERMINAL_DEFAULT_CURSOR,
                    fd >= 0 && localeUsesUtf8(),
                    screen.height >= 3};
    if (fd >= 0) {
        std::string out;
        appendCursorVisible(out, false);
        appendTextAreaRegion(out, view, screen);
        appendModelCursor(out, screen);
        writeAll(fd, out);
    }
    return view;
}

void showScreen(ScreenView& view, const Screen& screen) {
    if (view.fd < 0) {
        return;
    }
    Update update{view, screen, {}};
    if (screen.clears != view.shown.clears) {
        followClear(update);
    }
    followScrolls(update);
    drawChangedCells(update);
    placeTerminalCursor(update);
    if (!update.out.empty()) {
        writeAll(view.fd, update.out);
    }
}

std::string leavingSequences(const ScreenView& view, const Screen& screen) {
    std::string out;
    appendDefaultColours(out);
    if (view.scrollRegion) {
        appendWholeScrollRegion(out); // this homes the cursor
    }
    appendModelCursor(out, screen);
    appendCursorShape(out, TERMINAL_DEFAULT_CURSOR);
    appendCursorVisible(out, true);
    return out;
}

std::string returningSequences(const ScreenView& view, const Screen& screen) {
    std::string out;
    appendCursorVisible(out, false);
    appendTextAreaRegion(out, view, screen);
    appendModelCursor(out, screen);
    if (view.cursorVisible) {
        appendCursorShape(out, view.cursorShape);
        appendCursorVisible(out, true);
    }
    return out;
}
