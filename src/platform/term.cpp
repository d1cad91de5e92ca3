/*
 * Builds terminal control sequences as ControlText values, writes bytes out, and asks a terminal
 * for its size and cursor position. The ControlText builders go through put, which cuts text
 * rather than overrun the fixed storage, and they need no heap, so leavingText and returningText
 * can be composed in a signal handler and sent with writeSoon. writeAll and writeShared have no
 * time limit of their own and go on until the bytes are gone or a write or wait fails.
 * askCursorPosition sends its question through writeAll and separates the answer from keys typed
 * meanwhile.
 */
#include "platform/term.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <optional>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/signals.hpp"

namespace {

constexpr int DEFAULT_WIDTH = 80;
constexpr int DEFAULT_HEIGHT = 25;
// Larger sizes are taken as this: the model is kept cell by cell.
constexpr int LARGEST_SIDE = 1000;
constexpr std::chrono::milliseconds CURSOR_REPORT_WAIT{200};

// The PC colour bits are blue 1, green 2, red 4; the terminal's are red 1, green 2, blue 4.
int terminalColour(int pcColour) {
    // Green is the middle bit in both orders, so only the outer bits change places: 3 (blue and
    // green) becomes 6, and 4 (red) becomes 1. The mask drops the brightness bit, which colours
    // expresses through the 90 range instead.
    int low = pcColour & 7;
    return ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
}

// Code page 437 glyphs of the bytes that are not printable ASCII: 0 to 31, then 127 to 255.
const char* const LOW_GLYPHS[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
// Indexed by the byte minus 127: entry 0 is byte 127, entry 92 is byte 219 (█) and entry 128 is
// byte 255. An entry added or lost would shift every glyph after it.
const char* const HIGH_GLYPHS[129] = {
    "⌂", "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê",     "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö",     "Ü", "¢", "£", "¥", "₧", "ƒ", "á",
    "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬",     "½", "¼", "¡", "«", "»", "░", "▒",
    "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗",     "╝", "╜", "╛", "┐", "└", "┴", "┬",
    "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",     "═", "╬", "╧", "╨", "╤", "╥", "╙",
    "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌",     "▐", "▀", "α", "ß", "Γ", "π", "Σ",
    "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε",     "∩", "≡", "±", "≥", "≤", "⌠", "⌡",
    "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

int clampSide(int side, int fallback) {
    if (side <= 0) {
        return fallback;
    }
    return side > LARGEST_SIDE ? LARGEST_SIDE : side;
}

// Finds "ESC [ row ; column R" in `bytes`; sets where it starts and ends.
std::optional<CursorPosition> findCursorReport(const std::string& bytes, std::size_t& start,
                                               std::size_t& end) {
    // A false start, such as an arrow key's ESC [ A, only moves the search to the next ESC, so a
    // report behind typed keys is still found.
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at + 1)) {
        std::size_t i = at + 1;
        if (i >= bytes.size() || bytes[i] != '[') {
            continue;
        }
        int numbers[2] = {0, 0};
        bool valid = true;
        for (int part = 0; part < 2 && valid; ++part) {
            // Here i stands on '[' in the first round and on ';' in the second, so this step
            // reaches the first digit of either number.
            ++i;
            std::size_t digitsStart = i;
            // Five digits at most keep the number within int; a sixth then fails the test for the
            // expected byte.
            while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - digitsStart < 5) {
                numbers[part] = numbers[part] * 10 + (bytes[i] - '0');
                ++i;
            }
            char expected = part == 0 ? ';' : 'R';
            // A report cut off at the end of the bytes fails here as well, and askCursorPosition
            // searches again when more has arrived.
            valid = i > digitsStart && i < bytes.size() && bytes[i] == expected;
        }
        if (valid) {
            // For "ab", ESC, "[12;40Rc" start is 2 and end is 10, one past the 'R', which leaves
            // "ab" and "c" as typed keys.
            start = at;
            end = i + 1;
            return CursorPosition{numbers[0], numbers[1]};
        }
    }
    return std::nullopt;
}

// Appends to a fixed text; what would not fit is left out.
void put(ControlText& text, std::string_view bytes) {
    std::size_t room = text.bytes.size() - text.length;
    std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(text.bytes.data() + text.length, bytes.data(), count);
    text.length += count;
}

// Decimal digits without the C library's formatting, which may allocate or take locks.
void putNumber(ControlText& text, int number) {
    // Holds the sign and ten digits of a 32-bit int. It is filled from the back because the
    // division yields the lowest digit first.
    char digits[12];
    std::size_t start = sizeof digits;
    // Negating as unsigned also works for the lowest int, whose positive counterpart does not fit
    // in an int.
    unsigned value =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    // The body runs before the test so that 0 still gives one digit.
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
    // Terminals take a missing number as 1, so a single step is just ESC [ and its letter.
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
    // The leading 0 resets all attributes, so blinking from an earlier cell does not carry over.
    // Foreground 28 on background 1 gives ESC [0;91;44;5m: 28 & 15 is 12, a bright red (90 + 1),
    // blue becomes 40 + 4, and 16 or more adds the 5.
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
    // The view points at a local byte, which put copies into the result before this function
    // returns.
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
    // Must follow the region reset, or the cursor would be left in the top left corner.
    addControl(text, cursorTo(state.cursorRow, state.cursorColumn));
    addControl(text, cursorShape(TERMINAL_DEFAULT_CURSOR));
    addControl(text, cursorVisibility(true));
    return text;
}

ControlText returningText(const TerminalState& state) {
    // Hidden first and shown again only as the last step, so the cursor is not seen jumping while
    // the state is rebuilt.
    ControlText text = cursorVisibility(false);
    if (state.scrollBottom > 0) {
        // Setting the region homes the cursor too, so the position has to come after it.
        addControl(text, scrollRegion(1, state.scrollBottom));
    }
    addControl(text, cursorTo(state.cursorRow, state.cursorColumn));
    if (state.foreground >= 0) {
        addControl(text, colours(state.foreground, state.background));
    }
    // leavingText put the default shape back, so only a different one needs sending.
    if (state.cursorShape != TERMINAL_DEFAULT_CURSOR) {
        addControl(text, cursorShape(state.cursorShape));
    }
    if (state.cursorVisible) {
        addControl(text, cursorVisibility(true));
    }
    return text;
}

bool localeUsesUtf8() {
    // Copied into a string because the next setlocale call may overwrite the storage behind the
    // returned pointer.
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        // Compared before the old locale is restored, since that call may invalidate the codeset
        // string.
        utf8 = codeset != nullptr &&
               (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return utf8;
}

namespace {

// A pipe that reports room takes this much in one write without blocking.
constexpr std::size_t SHARED_WRITE_PIECE = 4096;
// How long a hand-back waits for a terminal that takes nothing.
constexpr int HASTY_WAIT_MS = 400;

// The outcome of one write attempt. An interrupted write also counts as moved, though no byte went
// out, so callers simply go round again with the same bytes.
enum class WriteStep { moved, mustWait, failed };

// One write of at most `most` bytes; a write that moves nothing is a failure.
WriteStep writeSome(int fd, std::string_view& bytes, std::size_t most) {
    ssize_t written = write(fd, bytes.data(), bytes.size() < most ? bytes.size() : most);
    if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
        return WriteStep::moved;
    }
    if (written < 0 && errno == EINTR) {
        return WriteStep::moved;
    }
    return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? WriteStep::mustWait
                                                                    : WriteStep::failed;
}

long millisecondsSince(const std::chrono::steady_clock::time_point& start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

} // namespace

// Writes first and waits only after the descriptor has refused bytes, so on a blocking descriptor
// the write itself may block.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        WriteStep step = writeSome(fd, bytes, bytes.size());
        if (step == WriteStep::failed || (step == WriteStep::mustWait && !waitUntilWritable(fd))) {
            return false;
        }
    }
    return true;
}

bool writeShared(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // Waits before every piece, because a blocking descriptor never answers EAGAIN and would
        // hold up the write instead. A mustWait result needs no branch: the loop comes back to
        // this wait.
        if (!waitUntilWritable(fd) ||
            writeSome(fd, bytes, SHARED_WRITE_PIECE) == WriteStep::failed) {
            return false;
        }
    }
    return true;
}

// steady_clock reads CLOCK_MONOTONIC, which is async-signal-safe.
void writeSoon(int fd, std::string_view bytes) {
    auto start = std::chrono::steady_clock::now();
    for (long waited = 0; !bytes.empty() && waited < HASTY_WAIT_MS;
         waited = millisecondsSince(start)) {
        pollfd output{fd, POLLOUT, 0};
        // Each poll gets only what is left of the total: after 150 ms it may wait 250 more.
        // Interruptions therefore cannot stretch the limit, and bytes still unsent at its end are
        // dropped.
        int ready = poll(&output, 1, static_cast<int>(HASTY_WAIT_MS - waited));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
        if (ready > 0 && writeSome(fd, bytes, bytes.size()) == WriteStep::failed) {
            return;
        }
    }
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    // If either side is zero, both are replaced, so a measured width is never paired with a
    // default height.
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {DEFAULT_WIDTH, DEFAULT_HEIGHT};
    }
    return {clampSide(size.ws_col, DEFAULT_WIDTH), clampSide(size.ws_row, DEFAULT_HEIGHT)};
}

CursorPosition askCursorPosition(int outFd, int inFd, std::string& typedAhead) {
    std::string arrived;
    // One deadline covers the whole exchange, however many reads or interruptions it takes.
    auto deadline = std::chrono::steady_clock::now() + CURSOR_REPORT_WAIT;
    if (writeAll(outFd, "\x1b[6n")) {
        for (;;) {
            std::size_t start = 0;
            std::size_t end = 0;
            // All the bytes so far are searched each time, as a report may be split between reads.
            // This comes before the clock is checked, so a report completed by the last read still
            // counts.
            if (auto report = findCursorReport(arrived, start, end)) {
                typedAhead += arrived.substr(0, start);
                typedAhead += arrived.substr(end);
                return *report;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            // Signals that come now are acted on once the console has started.
            Readiness ready = waitForDescriptor(inFd, POLLIN, static_cast<int>(left.count()));
            if (ready == Readiness::interrupted) {
                continue;
            }
            if (ready == Readiness::timedOut) {
                break;
            }
            char buffer[256];
            ssize_t got = read(inFd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            arrived.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Without a report, everything that arrived goes to the caller as typed keys, in order.
    typedAhead += arrived;
    return {0, 0};
}
