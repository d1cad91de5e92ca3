#pragma once
// Shows the screen model on a VT/xterm terminal. The view remembers what the terminal has
// across operations (where its cursor stands, the colours in force, the cursor's
// visibility and shape) and, after each console operation, writes in one buffer and one
// write only the cells the model changed and the difference in that state, the cursor
// moved by the shortest bytes.

#include <string>

#include "console/screen.hpp"
#include "terminal/term.hpp"

struct ScreenView {
    int fd;            // the terminal, -1 when nothing is shown
    bool shared;       // fd is standard output as the caller gave it, which may block
    bool utf8;         // glyphs are written in UTF-8
    bool scrollRegion; // the bottom row is kept out of scrolling by a region
    // The part of the screen the terminal's window shows: the whole, or less after a
    // resize to a smaller window. What lies outside is not drawn.
    int windowWidth;
    int windowHeight;
    long scrollsShown; // the model's scrolls and clears the terminal has followed
    long clearsShown;
    // The terminal as it is now. A cursor row of 0: where it stands is not sure. Column
    // W + 1: a glyph was just written in the last column, the terminal waits to wrap.
    int cursorRow;
    int cursorColumn;
    int foreground; // the colours in force; -1 while not sure
    int background;
    bool terminalCursorVisible;
    int terminalCursorShape;
    // The cursor as the program wants it shown.
    bool cursorVisible;
    int cursorShape;
    std::string out; // one showing's bytes; kept so that showing allocates nothing
};

// Takes the terminal over as found: the cursor hidden, scrolling kept to the text area,
// nothing cleared. With fd -1 nothing is ever written.
ScreenView makeScreenView(int fd, const Screen& screen);
// Shows what changed in `screen` since the last showing, and forgets those changes.
void showScreen(ScreenView& view, Screen& screen);

// Shows the whole screen again, every cell the program wrote, its colours, the cursor and
// its shape and the scroll region, cut to the terminal's window as it is now: after a
// resume or a resize, when the terminal shows something other than the model.
void repaintScreen(ScreenView& view, Screen& screen);

// Writes to the view's terminal as its descriptor allows.
bool writeToTerminal(const ScreenView& view, std::string_view bytes);

// What the terminal shows of the program's state, to hand it back and take it again.
TerminalState terminalState(const ScreenView& view, const Screen& screen);
