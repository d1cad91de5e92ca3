#include "terminal/term.hpp"

#include <cstring>

namespace {

// The PC colour bits are blue 1, green 2, red 4; the terminal's are red 1, green 2, blue 4.
int terminalColour(int pcColour) {
    int low = pcColour & 7;
    return ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
}

// Code page 437 glyphs of the bytes that are not printable ASCII: 0 to 31, then 127 to 255.
const char* const LOW_GLYPHS[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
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
    std::size_t room = text.bytes.size() - text.length;
    std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(text.bytes.data() + text.length, bytes.data(), count);
    text.length += count;
}

// Decimal digits without the C library's formatting, which may allocate or take locks.
void putNumber(ControlText& text, int number) {
    char digits[12];
    std::size_t start = sizeof digits;
    unsigned value =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[--start] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (number < 0) {
        digits[--start] = '-';
    }
    put(text, std::string_view(digits + start, sizeof digits - start));
}

ControlText fixedText(std::string_view bytes) {
    ControlText text{};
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

// "ESC [ first ; second" and the final bytes.
ControlText withTwoNumbers(int first, int second, std::string_view final) {
    ControlText text = fixedText("\x1b[");
    putNumber(text, first);
    put(text, ";");
    putNumber(text, second);
    put(text, final);
    return text;
}

} // namespace

void addControl(ControlText& text, const ControlText& part) {
    put(text, controlBytes(part));
}

void appendControl(std::string& out, const ControlText& text) {
    out.append(controlBytes(text));
}

std::string_view controlBytes(const ControlText& text) {
    return std::string_view(text.bytes.data(), text.length);
}

ControlText colours(int foreground, int background) {
    int colour = foreground & 15;
    ControlText text{};
    put(text, "\x1b[0;");
    putNumber(text, (colour < 8 ? 30 : 90) + terminalColour(colour));
    put(text, ";");
    putNumber(text, 40 + terminalColour(background & 7));
    put(text, foreground >= 16 ? ";5m" : "m");
    return text;
}

ControlText defaultColours() {
    return fixedText("\x1b[0m");
}

ControlText cursorTo(int row, int column) {
    return withTwoNumbers(row, column, "H");
}

ControlText cursorSteps(CursorStep step, int count) {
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
        out += HIGH_GLYPHS[character - 127];
    }
}

ControlText scrollRegion(int top, int bottom) {
    return withTwoNumbers(top, bottom, "r");
}

ControlText wholeScrollRegion() {
    return fixedText("\x1b[r");
}

ControlText clearWholeScreen() {
    return fixedText("\x1b[2J");
}

ControlText cursorVisibility(bool visible) {
    return fixedText(visible ? "\x1b[?25h" : "\x1b[?25l");
}

ControlText cursorShape(int shape) {
    ControlText text{};
    put(text, "\x1b[");
    putNumber(text, shape);
    put(text, " q");
    return text;
}

ControlText leavingText(const TerminalState& state) {
    ControlText text = defaultColours();
    if (state.scrollBottom > 0) {
        addControl(text, wholeScrollRegion()); // this homes the cursor
    }
    addControl(text, cursorTo(state.cursorRow, state.cursorColumn));
    addControl(text, cursorShape(TERMINAL_DEFAULT_CURSOR));
    addControl(text, cursorVisibility(true));
    return text;
}

ControlText returningText(const TerminalState& state) {
    ControlText text = cursorVisibility(false);
    if (state.scrollBottom > 0) {
        addControl(text, scrollRegion(1, state.scrollBottom));
    }
    addControl(text, cursorTo(state.cursorRow, state.cursorColumn));
    if (state.foreground >= 0) {
        addControl(text, colours(state.foreground, state.background));
    }
    if (state.cursorShape != TERMINAL_DEFAULT_CURSOR) {
        addControl(text, cursorShape(state.cursorShape));
    }
    if (state.cursorVisible) {
        addControl(text, cursorVisibility(true));
    }
    return text;
}
