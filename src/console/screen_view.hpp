#pragma once
// Shows the screen model on a VT/xterm terminal: after each console operation the cells
// that changed since the last showing are written in one buffer and one write.

#include <string>

#include "console/screen.hpp"

struct ScreenView {
    int fd;       // the terminal, -1 when nothing is shown
    Screen shown; // what the terminal holds, as far as the program wrote it
    bool cursorVisible;
    int cursorShape;            // the terminal cursor shape wanted while it is visible
    bool terminalCursorVisible; // as the terminal shows it now
    int terminalCursorShape;    // as the terminal shows it now (its default at start)
    bool utf8;                  // glyphs are written in UTF-8
    bool scrollRegion;          // the bottom row is kept out of scrolling by a region
};

// Takes the terminal over as found: the cursor hidden, scrolling kept to the text area,
// nothing cleared. With fd -1 nothing is ever written.
ScreenView makeScreenView(int fd, const Screen& screen);
void showScreen(ScreenView& view, const Screen& screen);

// What hands the terminal back (the end, a stop): default colours and scroll region, the
// cursor shown in its default shape at the model's cursor. Nothing is cleared.
std::string leavingSequences(const ScreenView& view, const Screen& screen);
// What takes it again after a stop: the scroll region and the cursor as they were.
std::string returningSequences(const ScreenView& view, const Screen& screen);
