#pragma once
// Shows the screen model on a VT/xterm terminal: after each console operation the cells
// that changed since the last showing are written in one buffer and one write.

#include <string>

#include "console/screen.hpp"

struct ScreenView {
    int fd; // the terminal, -1 when nothing is shown
    Screen shown; // what the terminal holds, as far as the program wrote it
    bool cursorVisible;
    // Further state of the terminal as the implementation needs it.
};

ScreenView makeScreenView(int fd, const Screen& screen);
void showScreen(ScreenView& view, const Screen& screen);
