/*
 * Asks the terminal for its size, cursor place and foreground group, and the locale for its
 * character set. The answer to a cursor question arrives among typed bytes, so askCursorPosition
 * cuts it out and hands the rest back as typed input. When that answer misses its short wait,
 * takeOwedCursorReport can read it off the input later, one byte at a time. Both recognise a whole
 * report with findCursorReport, while beginsCursorReport tells whether the bytes so far can still
 * become one.
 */
#include "terminal/terminal_query.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <optional>
#include <string_view>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "signals/signals.hpp"
#include "terminal/writer.hpp"

namespace {

constexpr int DEFAULT_WIDTH = 80;
constexpr int DEFAULT_HEIGHT = 25;
// Larger sizes are taken as this: the model is kept cell by cell.
constexpr int LARGEST_SIDE = 1000;
constexpr std::chrono::milliseconds CURSOR_REPORT_WAIT{200};
// How long after its question a report that came late is still waited for at the end.
constexpr std::chrono::milliseconds OWED_CURSOR_REPORT_WAIT{1000};

int clampSide(int side, int fallback) {
    // A side of zero or less takes the fallback, and 5000 is cut to 1000.
    if (side <= 0) {
        return fallback;
    }
    return side > LARGEST_SIDE ? LARGEST_SIDE : side;
}

// Finds "ESC [ row ; column R" in `bytes`; sets where it starts and ends.
std::optional<CursorPosition> findCursorReport(const std::string& bytes, std::size_t& start,
                                               std::size_t& end) {
    // Each Esc is tried in turn, so a report behind another sequence is still found. In "ab", "ESC
    // [12;40R", "c" it starts at 2 and ends at 10, one past the R, giving row 12 and column 40.
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at + 1)) {
        std::size_t i = at + 1;
        if (i >= bytes.size() || bytes[i] != '[') {
            continue;
        }
        int numbers[2] = {0, 0};
        bool valid = true;
        for (int part = 0; part < 2 && valid; ++part) {
            // Steps over the "[" before the row, or the ";" before the column.
            ++i;
            std::size_t digitsStart = i;
            // At most five digits are taken, which keeps the number well within an int; a sixth
            // stands where the separator should be and fails the match.
            while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - digitsStart < 5) {
                numbers[part] = numbers[part] * 10 + (bytes[i] - '0');
                ++i;
            }
            char expected = part == 0 ? ';' : 'R';
            // Running out of bytes fails as well, so a report split between reads is found only
            // when searched for again with the rest appended.
            valid = i > digitsStart && i < bytes.size() && bytes[i] == expected;
        }
        if (valid) {
            start = at;
            end = i + 1;
            return CursorPosition{numbers[0], numbers[1]};
        }
    }
    return std::nullopt;
}

// Whether `bytes` are the start of a cursor report, or a whole one.
bool beginsCursorReport(const std::string& bytes) {
    constexpr std::string_view LEAD = "\x1b[";
    // Nothing at all, or a lone Esc, still counts as a possible start.
    if (bytes.size() <= LEAD.size()) {
        return LEAD.substr(0, bytes.size()) == bytes;
    }
    if (bytes.compare(0, LEAD.size(), LEAD) != 0) {
        return false;
    }
    int separators = 0;
    for (std::size_t at = LEAD.size(); at < bytes.size(); ++at) {
        char byte = bytes[at];
        bool digit = byte >= '0' && byte <= '9';
        // On the first step the byte before is "[", so a separator with no digits ahead of it is
        // refused: "ESC [12;" passes, "ESC [;" and "ESC [12R" do not.
        bool afterDigit = bytes[at - 1] >= '0' && bytes[at - 1] <= '9';
        if (byte == ';' && afterDigit && separators == 0) {
            ++separators;
        } else if (byte == 'R' && afterDigit && separators == 1) {
            // A report followed by more bytes is refused; the R has to be the last byte.
            return at + 1 == bytes.size();
        } else if (!digit) {
            return false;
        }
    }
    return true;
}

// One byte of the terminal within `timeoutMs`; false when none came or a SIGTERM or
// SIGHUP was noted.
bool readOneByte(int fd, int timeoutMs, char& byte) {
    for (;;) {
        Readiness ready = waitUnlessSignalled(fd, POLLIN, timeoutMs);
        if (ready == Readiness::timedOut) {
            return false;
        }
        if (ready == Readiness::interrupted) {
            // Any signal that does not end the run is acted on here, and the wait is taken up
            // again.
            if (actOnNotedSignals() == Noted::ending) {
                return false;
            }
            continue;
        }
        ssize_t got = read(fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

bool localeUsesUtf8() {
    // Copied, because a later setlocale call may overwrite the string this one returns.
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    bool utf8 = false;
    // nl_langinfo answers for the locale in force, so the user's is set for a moment. This changes
    // the whole process until it is put back below.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset != nullptr &&
               (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return utf8;
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    // One zero side is enough to give both defaults: 0 by 50 becomes 80 by 25.
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {DEFAULT_WIDTH, DEFAULT_HEIGHT};
    }
    return {clampSide(size.ws_col, DEFAULT_WIDTH), clampSide(size.ws_row, DEFAULT_HEIGHT)};
}

CursorPosition askCursorPosition(int outFd, int inFd, std::string& typedAhead) {
    std::string arrived;
    // One deadline for the whole exchange, so steady typing or repeated signals cannot stretch the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + CURSOR_REPORT_WAIT;
    if (writeAll(outFd, "\x1b[6n")) {
        for (;;) {
            std::size_t start = 0;
            std::size_t end = 0;
            // Searches everything received so far, as the report may come in pieces. Bytes on both
            // sides of it are typed input and keep their order.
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
    // Without a report nothing is dropped: all that came, even the start of an unfinished report,
    // goes to the caller.
    typedAhead += arrived;
    return {0, 0};
}

bool holdsCursorReport(const std::string& bytes) {
    std::size_t start = 0;
    std::size_t end = 0;
    return findCursorReport(bytes, start, end).has_value();
}

void takeOwedCursorReport(const OwedCursorReport& owed) {
    if (owed.fd == NO_OWED_REPORT) {
        return;
    }
    auto deadline = owed.asked + OWED_CURSOR_REPORT_WAIT;
    std::string arrived;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Past the deadline this is 0, which takes bytes already there without waiting for more.
        int timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        char byte = 0;
        // Byte by byte, so that nothing after the report is read.
        if (!readOneByte(owed.fd, timeoutMs, byte)) {
            return;
        }
        arrived += byte;
        if (holdsCursorReport(arrived)) {
            return;
        }
        if (!beginsCursorReport(arrived)) {
            if (timeoutMs == 0) {
                return;
            }
            // The byte that broke the match may itself open the report: after Esc Esc, the second
            // Esc is kept as a new start. Anything else is dropped.
            arrived = byte == '\x1b' ? std::string(1, byte) : std::string();
        }
    }
}

bool terminalInBackground(int fd) {
    pid_t foreground = tcgetpgrp(fd);
    // tcgetpgrp gives -1 on failure, as when `fd` is no terminal, and that counts as not being in
    // the background.
    return foreground > 0 && foreground != getpgrp();
}
