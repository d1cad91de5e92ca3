/*
 * Builds control sequences and glyphs as text; nothing is sent from here. The builders go through
 * put and putNumber, which append to a fixed buffer and leave out what does not fit, so the length
 * never passes the buffer's end. The texts that leave and return to the program's screen are made
 * in two halves: the first ends in an unfinished "ESC [" and the second starts with "H", so a row,
 * a separator and a column put between them complete a cursor move. A caller can therefore keep
 * the halves and change only the numbers.
 */
#include "terminal/term.hpp"

#include <cstring>

namespace {

// The PC colour bits are blue 1, green 2, red 4; the terminal's are red 1, green 2, blue 4.
int terminalColour(int pcColour) {
    // Bits 0 and 2 change places and green stays: PC red with green, 6, gives 3, and blue, 1,
    // gives 4. The mask drops the brightness and blink bits, which the caller turns into codes of
    // their own.
    int low = pcColour & 7;
    return ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
}

// Code page 437 glyphs of the bytes that are not printable ASCII: 0 to 31, then 127 to 255.
const char* const LOW_GLYPHS[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
// Entry 0 belongs to byte 127, so the index is the byte less 127, and byte 255 takes the last
// entry, 128.
const char* const HIGH_GLYPHS[129] = {
    "⌂", "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê",     "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö",     "Ü", "¢", "£", "¥", "₧", "ƒ", "á",
    "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬",     "½", "¼", "¡", "«", "»", "░", "▒",
    "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗",     "╝", "╜", "╛", "┐", "└", "┴", "┬",
    "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",     "═", "╬", "╧", "╨", "╤", "╥", "╙",
    "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌",     "▐", "▀", "α", "ß", "Γ", "π", "Σ",
    "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε",     "∩", "≡", "±", "≥", "≤", "⌠", "⌡",
    "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

// Appends to a fixed text; what would not fit is left out.
void put(ControlText& text, std::string_view bytes) {
    // Cannot wrap below zero, as the length never exceeds the buffer size. The cut is made by
    // bytes, so it can fall in the middle of a sequence.
    std::size_t room = text.bytes.size() - text.length;
    std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(text.bytes.data() + text.length, bytes.data(), count);
    text.length += count;
}

// Decimal digits without the C library's formatting, which may allocate or take locks,
// written in place; a number that would not fit is left out.
void putNumber(ControlText& text, int number) {
    // Negated as unsigned, because the lowest int has no positive counterpart and negating it as
    // an int would overflow.
    unsigned value =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    // Starts with the first digit and any minus sign; the loop adds one for each further digit.
    // For -120 that is 2 and then 2 more, 4 bytes.
    std::size_t count = number < 0 ? 2 : 1;
    for (unsigned rest = value / 10; rest != 0; rest /= 10) {
        ++count;
    }
    // Tested before anything is written, so a number is there whole or not at all, never with
    // digits missing.
    if (count > text.bytes.size() - text.length) {
        return;
    }
    // The digits come out last one first, so the length is moved on and the place is filled from
    // its end backwards. The loop tests at its end so that 0 still gets a digit.
    text.length += count;
    std::size_t at = text.length;
    do {
        text.bytes[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0) {
        text.bytes[--at] = '-';
    }
}

// The bytes past the length are never read: a text is not cleared first, as the terminal
// state is shown in these after every console operation.
ControlText fixedText(std::string_view bytes) {
    ControlText text;
    text.length = 0;
    put(text, bytes);
    return text;
}

// "ESC [ number" and the final bytes; a number of 1 is left out.
ControlText withOneNumber(int number, std::string_view final) {
    ControlText text = fixedText("\x1b[");
    if (number != 1) {
        putNumber(text, number);
    }
    put(text, final);
    return text;
}

// Appends "ESC [ first ; second" and the final bytes.
void putTwoNumbers(ControlText& text, int first, int second, std::string_view final) {
    put(text, "\x1b[");
    putNumber(text, first);
    put(text, ";");
    putNumber(text, second);
    put(text, final);
}

ControlText withTwoNumbers(int first, int second, std::string_view final) {
    ControlText text = fixedText("");
    putTwoNumbers(text, first, second, final);
    return text;
}

void putColours(ControlText& text, int foreground, int background) {
    int colour = foreground & 15;
    // The leading 0 clears earlier attributes, so blinking does not carry over to a cell without
    // it. Foreground 20 on background 1 gives "ESC [0;31;44;5m": 20 & 15 is 4, red, which becomes
    // 1, and blue becomes 4.
    put(text, "\x1b[0;");
    putNumber(text, (colour < 8 ? 30 : 90) + terminalColour(colour));
    put(text, ";");
    putNumber(text, 40 + terminalColour(background & 7));
    put(text, foreground >= 16 ? ";5m" : "m");
}

void putCursorShape(ControlText& text, int shape) {
    put(text, "\x1b[");
    putNumber(text, shape);
    // The space is part of the sequence's ending, not padding.
    put(text, " q");
}

constexpr std::string_view DEFAULT_COLOURS = "\x1b[0m";
constexpr std::string_view WHOLE_SCROLL_REGION = "\x1b[r";
constexpr std::string_view CURSOR_SHOWN = "\x1b[?25h";
constexpr std::string_view CURSOR_HIDDEN = "\x1b[?25l";

} // namespace

void addControl(ControlText& text, const ControlText& part) {
    put(text, controlBytes(part));
}

void appendControl(std::string& out, const ControlText& text) {
    out.append(controlBytes(text));
}

std::string_view controlBytes(const ControlText& text) {
    // The view points into `text` and is good only while that object lives; it must not be kept
    // from a temporary.
    return std::string_view(text.bytes.data(), text.length);
}

ControlText colours(int foreground, int background) {
    ControlText text = fixedText("");
    putColours(text, foreground, background);
    return text;
}

ControlText defaultColours() {
    return fixedText(DEFAULT_COLOURS);
}

ControlText cursorTo(int row, int column) {
    return withTwoNumbers(row, column, "H");
}

ControlText cursorSteps(CursorStep step, int count) {
    // The enum's value is itself the final byte: 5 steps right give "ESC [5C", one step "ESC [C".
    // The view of this local is copied into the text before the function returns.
    char final = static_cast<char>(step);
    return withOneNumber(count, std::string_view(&final, 1));
}

ControlText cursorToColumn(int column) {
    return withOneNumber(column, "G");
}

void appendGlyph(std::string& out, unsigned char character, bool utf8) {
    if (character >= 32 && character <= 126) {
        out += static_cast<char>(character);
    } else if (!utf8) {
        out += '?';
    } else if (character < 32) {
        out += LOW_GLYPHS[character];
    } else {
        // Only 127 to 255 get this far, so the index stays within 0 to 128 without a check.
        out += HIGH_GLYPHS[character - 127];
    }
}

ControlText scrollRegion(int top, int bottom) {
    return withTwoNumbers(top, bottom, "r");
}

ControlText wholeScrollRegion() {
    return fixedText(WHOLE_SCROLL_REGION);
}

ControlText clearWholeScreen() {
    return fixedText("\x1b[2J");
}

ControlText cursorVisibility(bool visible) {
    return fixedText(visible ? CURSOR_SHOWN : CURSOR_HIDDEN);
}

ControlText cursorShape(int shape) {
    ControlText text = fixedText("");
    putCursorShape(text, shape);
    return text;
}

TextAroundCursor leavingTextAroundCursor(const TerminalState& state) {
    TextAroundCursor text{fixedText(DEFAULT_COLOURS), fixedText("H")};
    if (state.scrollBottom > 0) {
        put(text.before, WHOLE_SCROLL_REGION); // this homes the cursor
    }
    // Left open for the row and column. It has to follow the scroll region reset, which would
    // otherwise undo the cursor move.
    put(text.before, "\x1b[");
    putCursorShape(text.after, TERMINAL_DEFAULT_CURSOR);
    put(text.after, CURSOR_SHOWN);
    return text;
}

TextAroundCursor returningTextAroundCursor(const TerminalState& state) {
    // Hidden first, so that the cursor is not seen jumping while the state is put back; it is
    // shown again at the very end, and only if the program had it visible.
    TextAroundCursor text{fixedText(CURSOR_HIDDEN), fixedText("H")};
    if (state.scrollBottom > 0) {
        // Setting the region homes the cursor too, so this also goes ahead of the cursor move.
        putTwoNumbers(text.before, 1, state.scrollBottom, "r");
    }
    put(text.before, "\x1b[");
    // With -1 no colours were ever set, and the terminal's own are left in force.
    if (state.foreground >= 0) {
        putColours(text.after, state.foreground, state.background);
    }
    if (state.cursorShape != TERMINAL_DEFAULT_CURSOR) {
        putCursorShape(text.after, state.cursorShape);
    }
    if (state.cursorVisible) {
        put(text.after, CURSOR_SHOWN);
    }
    return text;
}

namespace {

// The whole text, the cursor's place put in between.
ControlText withCursorAt(const TextAroundCursor& text, int row, int column) {
    // Works on a copy of the first half. With row 3, column 7 and no scroll region, the leaving
    // text becomes "ESC [0m", "ESC [3;7H", "ESC [0 q" and "ESC [?25h".
    ControlText whole = text.before;
    putNumber(whole, row);
    put(whole, BETWEEN_ROW_AND_COLUMN);
    putNumber(whole, column);
    put(whole, controlBytes(text.after));
    return whole;
}

} // namespace

ControlText leavingText(const TerminalState& state) {
    return withCursorAt(leavingTextAroundCursor(state), state.cursorRow, state.cursorColumn);
}

ControlText returningText(const TerminalState& state) {
    return withCursorAt(returningTextAroundCursor(state), state.cursorRow, state.cursorColumn);
}
