#include "console/cursor_moves.hpp"

#include <string_view>

namespace {

// Beyond this many cells a relative move is never longer than the backspaces.
constexpr std::string_view BACKSPACES = "\b\b\b\b";

// A few bytes, far fewer than a control text holds.
ControlText bytesOf(std::string_view bytes) {
    ControlText text{};
    for (char byte : bytes) {
        text.bytes[text.length++] = byte;
    }
    return text;
}

ControlText joined(ControlText first, const ControlText& second) {
    addControl(first, second);
    return first;
}

// The first of the two on a tie.
ControlText shorter(const ControlText& first, const ControlText& second) {
    return second.length < first.length ? second : first;
}

// Along one row, from a column the terminal stands on.
ControlText columnMove(int from, int to) {
    if (to == from) {
        return ControlText{};
    }
    if (to == 1) {
        return bytesOf("\r");
    }
    ControlText best = cursorToColumn(to);
    if (to > from) {
        return shorter(best, cursorSteps(CursorStep::right, to - from));
    }
    int cells = from - to;
    best = shorter(best, cursorSteps(CursorStep::left, cells));
    if (static_cast<std::size_t>(cells) <= BACKSPACES.size()) {
        best = shorter(best, bytesOf(BACKSPACES.substr(0, static_cast<std::size_t>(cells))));
    }
    return best;
}

} // namespace

ControlText shortestCursorMove(CursorSpot from, CursorSpot to, CursorArea area) {
    if (from.row == to.row && from.column == to.column) {
        return ControlText{};
    }
    ControlText absolute = cursorTo(to.row, to.column);
    if (from.row < 1) {
        return absolute;
    }
    ControlText relative{};
    int column = from.column;
    if (column > area.width) { // only a carriage return surely ends the wait to wrap
        relative = bytesOf("\r");
        column = 1;
    }
    if (to.row != from.row) {
        if (from.row > area.lastTextRow || to.row > area.lastTextRow) {
            return absolute;
        }
        if (to.row == from.row + 1 && to.column == 1) {
            return bytesOf("\r\n"); // a line end that cannot scroll
        }
        addControl(relative, to.row > from.row ? cursorSteps(CursorStep::down, to.row - from.row)
                                               : cursorSteps(CursorStep::up, from.row - to.row));
    }
    return shorter(absolute, joined(relative, columnMove(column, to.column)));
}
