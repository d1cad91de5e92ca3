#include "terminal/terminal_query.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <optional>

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

int clampSide(int side, int fallback) {
    if (side <= 0) {
        return fallback;
    }
    return side > LARGEST_SIDE ? LARGEST_SIDE : side;
}

// Finds "ESC [ row ; column R" in `bytes`; sets where it starts and ends.
std::optional<CursorPosition> findCursorReport(const std::string& bytes, std::size_t& start,
                                               std::size_t& end) {
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at + 1)) {
        std::size_t i = at + 1;
        if (i >= bytes.size() || bytes[i] != '[') {
            continue;
        }
        int numbers[2] = {0, 0};
        bool valid = true;
        for (int part = 0; part < 2 && valid; ++part) {
            ++i;
            std::size_t digitsStart = i;
            while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - digitsStart < 5) {
                numbers[part] = numbers[part] * 10 + (bytes[i] - '0');
                ++i;
            }
            char expected = part == 0 ? ';' : 'R';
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

} // namespace

bool localeUsesUtf8() {
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    bool utf8 = false;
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
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {DEFAULT_WIDTH, DEFAULT_HEIGHT};
    }
    return {clampSide(size.ws_col, DEFAULT_WIDTH), clampSide(size.ws_row, DEFAULT_HEIGHT)};
}

CursorPosition askCursorPosition(int outFd, int inFd, std::string& typedAhead) {
    std::string arrived;
    auto deadline = std::chrono::steady_clock::now() + CURSOR_REPORT_WAIT;
    if (writeAll(outFd, "\x1b[6n")) {
        for (;;) {
            std::size_t start = 0;
            std::size_t end = 0;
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
    typedAhead += arrived;
    return {0, 0};
}
