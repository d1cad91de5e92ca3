#pragma once
// The shortest bytes that take a VT/xterm terminal's cursor from one cell to another: a
// carriage return, backspaces, a line end or a relative move where it is shorter than a
// cursor position.

#include "terminal/term.hpp"

struct CursorSpot {
    int row;    // 0: the terminal's row is not sure
    int column; // width + 1: a glyph was just written in the last column, the terminal waits to
                // wrap
};

// Rows 1 to lastTextRow are the scroll region: a relative move between two of them is
// neither stopped by its margins nor scrolls it.
struct CursorArea {
    int width;
    int lastTextRow;
};

// Nothing when `from` is `to`; `to` lies on the screen, its column 1 to width.
ControlText shortestCursorMove(CursorSpot from, CursorSpot to, CursorArea area);
