#include "console/line_entry.hpp"

#include <algorithm>

#include "failure/run_error.hpp"

namespace {

struct CellPosition {
    int row;
    int column;
};

bool isWordCharacter(unsigned char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9');
}

// The screen cell of the character at `index`, counting from the start of the line.
CellPosition cellOf(const Console& console, const LineEntry& entry, std::size_t index) {
    int width = console.screen.width;
    int offset = entry.startColumn - 1 + static_cast<int>(index);
    return CellPosition{entry.startRow + offset / width, offset % width + 1};
}

// The first index whose cell is still on the screen (a long line on a small screen may
// have scrolled its start away).
std::size_t firstShownIndex(const Console& console, const LineEntry& entry) {
    if (entry.startRow >= 1) {
        return 0;
    }
    return static_cast<std::size_t>((1 - entry.startRow) * console.screen.width -
                                    (entry.startColumn - 1));
}

unsigned char characterAt(const LineEntry& entry, std::size_t index) {
    return index < entry.line.size() ? static_cast<unsigned char>(entry.line[index]) : ' ';
}

// The model's cursor waits to wrap just after the cell of `index - 1`, on a full row.
bool standsAfterCell(const Console& console, const LineEntry& entry, std::size_t index) {
    CellPosition before = cellOf(console, entry, index - 1);
    return console.screen.row == before.row && console.screen.column > console.screen.width;
}

// Writes `text` on the cells from `index` on. A cell that starts a row below the text area
// is reached from the cell before it, so that the wrap of the text makes that row,
// scrolling: from the full row where the cursor waits, or by writing that cell again. The
// line's start row follows the scrolling.
void writeCells(Console& console, LineEntry& entry, std::size_t index, std::string text) {
    CellPosition cell = cellOf(console, entry, index);
    bool startsRow = index > firstShownIndex(console, entry) && cell.column == 1 &&
                     cell.row > lastTextRow(console.screen);
    bool wrapsOnto = startsRow && standsAfterCell(console, entry, index);
    if (startsRow && !wrapsOnto) {
        --index;
        text.insert(text.begin(), static_cast<char>(characterAt(entry, index)));
    }
    if (!wrapsOnto) {
        CellPosition start = cellOf(console, entry, index);
        placeCursor(console.screen, start.row, start.column);
    }
    placeText(console.screen, text);
    CellPosition lastWritten = cellOf(console, entry, index + text.size() - 1);
    entry.startRow += console.screen.row - lastWritten.row;
}

// The cursor onto the cell of `index`. Just after the text at the start of a row, a blank
// is written there first: the cursor never stands past the right edge.
void cursorToIndex(Console& console, LineEntry& entry, std::size_t index) {
    if (!console.hasScreen) {
        return;
    }
    CellPosition cell = cellOf(console, entry, index);
    if (cell.row < 1) {
        placeCursor(console.screen, 1, 1);
        return;
    }
    if (index == entry.line.size() && index > firstShownIndex(console, entry) && cell.column == 1) {
        writeCells(console, entry, index, " ");
        cell = cellOf(console, entry, index);
    }
    placeCursor(console.screen, cell.row, cell.column);
}

// Rewrites the line from `from` up to `end` (the end of the line, or further where a longer
// old line left cells to blank), then walks the cursor back to the edit position.
void redraw(Console& console, LineEntry& entry, std::size_t from, std::size_t end) {
    if (console.hasScreen) {
        std::size_t start = std::max(from, firstShownIndex(console, entry));
        if (start < end) {
            std::string text;
            for (std::size_t index = start; index < end; ++index) {
                text += static_cast<char>(characterAt(entry, index));
            }
            writeCells(console, entry, start, text);
        }
    }
    cursorToIndex(console, entry, entry.editPos);
}

// The bell follows what the entry has changed on the screen so far, shown by a move of the
// cursor to where it stands.
void ringBellAfterEcho(Console& console) {
    if (console.hasScreen) {
        screenMoveCursor(console, console.screen.row, console.screen.column);
    }
    ringBell(console);
}

// Places a group of characters at the edit position, or refuses it whole with one bell
// when the line would grow past its limit.
void placeGroup(Console& console, LineEntry& entry, const std::string& group) {
    std::size_t oldLength = entry.line.size();
    std::size_t newLength = entry.insertMode ? oldLength + group.size()
                                             : std::max(oldLength, entry.editPos + group.size());
    if (newLength > MAX_ANSWER_LENGTH) {
        ringBellAfterEcho(console);
        return;
    }
    if (entry.insertMode) {
        entry.line.insert(entry.editPos, group);
    } else {
        entry.line.replace(entry.editPos, std::min(group.size(), oldLength - entry.editPos), group);
    }
    std::size_t from = entry.editPos;
    entry.editPos += group.size();
    // An overwrite changes the group's cells alone; an insert moves the rest of the line.
    redraw(console, entry, from, entry.insertMode ? newLength : entry.editPos);
}

void placePending(Console& console, LineEntry& entry) {
    if (entry.pending.empty()) {
        return;
    }
    std::string group;
    group.swap(entry.pending);
    placeGroup(console, entry, group);
}

void deleteCharacter(Console& console, LineEntry& entry, std::size_t index) {
    std::size_t oldLength = entry.line.size();
    entry.line.erase(index, 1);
    redraw(console, entry, index, oldLength);
}

void deleteToEnd(Console& console, LineEntry& entry, std::size_t from) {
    std::size_t oldLength = entry.line.size();
    entry.line.resize(from);
    entry.editPos = from;
    redraw(console, entry, from, oldLength);
}

void moveTo(Console& console, LineEntry& entry, std::size_t index) {
    entry.editPos = index;
    cursorToIndex(console, entry, index);
}

void backspace(Console& console, LineEntry& entry) {
    if (entry.editPos > 0) {
        --entry.editPos;
        deleteCharacter(console, entry, entry.editPos);
    } else if (!entry.line.empty()) {
        deleteCharacter(console, entry, 0);
    }
}

void stepRight(Console& console, LineEntry& entry) {
    if (entry.editPos == entry.line.size()) {
        entry.pending += ' ';
        return;
    }
    if (console.hasScreen) {
        writeCells(console, entry, entry.editPos, std::string(1, entry.line[entry.editPos]));
    }
    moveTo(console, entry, entry.editPos + 1);
}

std::size_t wordRight(const std::string& line, std::size_t index) {
    while (index < line.size() && isWordCharacter(line[index])) {
        ++index;
    }
    while (index < line.size() && !isWordCharacter(line[index])) {
        ++index;
    }
    return index;
}

std::size_t wordLeft(const std::string& line, std::size_t index) {
    while (index > 0 && !isWordCharacter(line[index - 1])) {
        --index;
    }
    while (index > 0 && isWordCharacter(line[index - 1])) {
        --index;
    }
    return index;
}

bool endsInsertMode(KeyName name) {
    switch (name) {
    case KeyName::enter:
    case KeyName::ctrlEnter:
    case KeyName::escape:
    case KeyName::left:
    case KeyName::right:
    case KeyName::home:
    case KeyName::end:
    case KeyName::ctrlLeft:
    case KeyName::ctrlRight:
    case KeyName::ctrlEnd:
    case KeyName::breakKey:
        return true;
    default:
        return false;
    }
}

bool onlyRingsTheBell(KeyName name) {
    switch (name) {
    case KeyName::up:
    case KeyName::down:
    case KeyName::ctrlHome:
    case KeyName::ctrlG:
    case KeyName::pageUp:
    case KeyName::pageDown:
    case KeyName::ctrlPageUp:
    case KeyName::ctrlPageDown:
    case KeyName::shiftTab:
    case KeyName::ctrl2:
    case KeyName::alt:
    case KeyName::modifiedFunction:
    case KeyName::refusedByte:
        return true;
    default:
        return false;
    }
}

// The keys that change the line or move the cursor; pending is already placed.
void editLine(Console& console, LineEntry& entry, KeyName name) {
    switch (name) {
    case KeyName::backspace:
        backspace(console, entry);
        break;
    case KeyName::del:
        if (entry.editPos < entry.line.size()) {
            deleteCharacter(console, entry, entry.editPos);
        }
        break;
    case KeyName::tab:
        placeGroup(console, entry, std::string(8 - entry.editPos % 8, ' '));
        break;
    case KeyName::escape:
        deleteToEnd(console, entry, 0);
        break;
    case KeyName::left:
        if (entry.editPos > 0) {
            moveTo(console, entry, entry.editPos - 1);
        }
        break;
    case KeyName::right:
        stepRight(console, entry);
        break;
    case KeyName::home:
        moveTo(console, entry, 0);
        break;
    case KeyName::end:
        moveTo(console, entry, entry.line.size());
        break;
    case KeyName::ctrlLeft:
        moveTo(console, entry, wordLeft(entry.line, entry.editPos));
        break;
    case KeyName::ctrlRight:
        moveTo(console, entry, wordRight(entry.line, entry.editPos));
        break;
    case KeyName::ctrlEnd:
        deleteToEnd(console, entry, entry.editPos);
        break;
    case KeyName::insert:
        entry.insertMode = !entry.insertMode;
        break;
    case KeyName::ctrlT:
        screenShowFunctionKeyLine(console, !console.screen.functionKeyLine);
        break;
    default:
        break;
    }
}

// Shows the echo of the keys taken so far in one showing, the cursor at the edit position
// in the shape of the mode; while more keys are already waiting it stays hidden, so that
// typed-ahead keys show as their placed groups and nothing else.
void showEcho(Console& console, const LineEntry& entry, bool keyWaiting) {
    if (keyWaiting) {
        hideCursor(console);
    } else {
        showCursor(console, entry.insertMode ? CursorShape::block : CursorShape::underline);
    }
}

// The next key, the cursor hidden when none came: a keyboard that cannot be read fails the
// entry at its own place, and a run that is ending leaves it with no answer.
Key readKeyHidingOnFailure(Console& console) {
    Key key{};
    try {
        key = readKeyKeepingScreen(console);
    } catch (...) {
        hideCursor(console);
        throw;
    }
    if (key.name == KeyName::readFailed || key.name == KeyName::runEnding) {
        hideCursor(console);
    }
    if (key.name == KeyName::readFailed) {
        raiseRunError(DEVICE_IO_ERROR, ErrorPlace::lineEntryRead);
    }
    return key;
}

// The answer goes to a redirected standard output once, whole; the screen line ends below
// the row the cursor stood on.
void finishEntry(Console& console, const LineEntry& entry) {
    if (!console.outputIsConsole) {
        writeToStandardOutput(console, entry.line + "\r\n");
        console.streamColumn = 1;
    }
    if (console.hasScreen) {
        screenWriteLineEnd(console);
    }
}

} // namespace

LineEntry beginLineEntry(Console& console, std::string_view prompt) {
    if (console.outputIsConsole) {
        screenWriteAtCursor(console, prompt);
    } else {
        writeToStandardOutput(console, prompt);
        console.streamColumn += static_cast<int>(prompt.size());
    }
    LineEntry entry{"", 0, false, "", 1, 1};
    if (console.hasScreen) {
        scrollIfOwedFromStart(console.screen);
        // A prompt that ended at the right edge: the line begins on the next row.
        if (console.screen.column > console.screen.width) {
            screenWriteAtCursor(console, " ");
            screenMoveCursor(console, console.screen.row, 1);
        }
        entry.startRow = console.screen.row;
        entry.startColumn = console.screen.column;
    }
    return entry;
}

EntryStep actOnKey(Console& console, LineEntry& entry, Key key) {
    if (key.name == KeyName::character) {
        if (entry.pending.size() >= MAX_PENDING) {
            placePending(console, entry);
        }
        entry.pending += static_cast<char>(key.character);
        return EntryStep::goOn;
    }
    placePending(console, entry);
    if (endsInsertMode(key.name)) {
        entry.insertMode = false;
    }
    switch (key.name) {
    case KeyName::enter:
        return EntryStep::enter;
    case KeyName::breakKey:
        moveTo(console, entry, entry.line.size());
        return EntryStep::breakKey;
    case KeyName::endOfInput:
        moveTo(console, entry, entry.line.size());
        return EntryStep::endOfInput;
    default:
        break;
    }
    if (onlyRingsTheBell(key.name)) {
        ringBellAfterEcho(console);
    } else {
        editLine(console, entry, key.name);
    }
    return EntryStep::goOn;
}

std::optional<std::string> promptedLineEntry(Console& console, std::string_view prompt) {
    LineEntry entry = beginLineEntry(console, prompt);
    for (;;) {
        bool keyWaiting = isKeyWaiting(console.keyboard);
        if (console.inputIsConsole && !keyWaiting) {
            placePending(console, entry);
        }
        showEcho(console, entry, keyWaiting);
        Key key = readKeyHidingOnFailure(console);
        if (key.name == KeyName::runEnding) {
            return std::nullopt;
        }
        EntryStep step = actOnKey(console, entry, key);
        if (step != EntryStep::goOn) {
            hideCursor(console); // the entry's last echo, with the cursor hidden again
        }
        switch (step) {
        case EntryStep::goOn:
            break;
        case EntryStep::enter:
            finishEntry(console, entry);
            return entry.line;
        case EntryStep::breakKey:
            throw BreakKeyPressed{};
        case EntryStep::endOfInput:
            raiseRunError(INPUT_PAST_END, ErrorPlace::lineEntryEndOfInput);
        }
    }
}
