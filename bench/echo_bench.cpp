// The echo of line entry on a terminal: runs the program on a pseudo-terminal of 80x25,
// acts as the terminal, and shows at the first question the bytes the program writes for
// each key of a table of editing keys, what a key held at 50 a second costs, and how long
// a paste of 300 characters takes to show on a link of 2400 baud (the terminal side
// reading 240 bytes a second), from the last key written to the end of the echo.
//
//   echo_bench [program]
//
// The program is the built tagsmith unless another is named (another build's, to compare).

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pseudo_terminal.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The echo of a key is taken as complete once the terminal has been quiet this long.
constexpr int QUIET_MS = 250;
constexpr int START_LIMIT_MS = 10000;
// 2400 baud: 240 bytes a second, read as 6 bytes every 25 ms.
constexpr std::size_t SLOW_BYTES_PER_READ = 6;
constexpr auto SLOW_READ_INTERVAL = std::chrono::milliseconds(25);
constexpr std::size_t PASTE_LENGTH = 300;
constexpr int HELD_KEYS = 100;
constexpr auto HELD_KEY_INTERVAL = std::chrono::milliseconds(20);

constexpr std::string_view QUESTION = "Path to USERS.DAT";
constexpr std::string_view LINE = "abcdefghij";
constexpr std::string_view LEFT = "\x1b[D";
constexpr std::string_view ESCAPE = "\x1b";

void type(const PseudoTerminal& terminal, std::string_view keys) {
    typeOnPseudoTerminal(terminal.master, keys);
}

// Up to `most` bytes that arrive within `timeoutMs`; none after the wait or at the end.
std::string readSome(const PseudoTerminal& terminal, int timeoutMs, std::size_t most) {
    pollfd input{terminal.master, POLLIN, 0};
    if (poll(&input, 1, timeoutMs) <= 0) {
        return {};
    }
    std::string bytes(most, '\0');
    ssize_t got = read(terminal.master, bytes.data(), most);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Everything written until the terminal has been quiet for QUIET_MS.
std::string readUntilQuiet(const PseudoTerminal& terminal) {
    std::string all;
    for (std::string more; !(more = readSome(terminal, QUIET_MS, 4096)).empty();) {
        all += more;
    }
    return all;
}

// Starts the program, answers its cursor question and waits for the first question.
bool reachQuestion(const PseudoTerminal& terminal) {
    std::string seen;
    bool answered = false;
    auto deadline = Clock::now() + std::chrono::milliseconds(START_LIMIT_MS);
    while (Clock::now() < deadline) {
        seen += readSome(terminal, 100, 4096);
        if (!answered && seen.find("\x1b[6n") != std::string::npos) {
            type(terminal, "\x1b[1;1R");
            answered = true;
        }
        if (seen.find(QUESTION) != std::string::npos) {
            readUntilQuiet(terminal);
            return true;
        }
    }
    return false;
}

// The bytes the program sends for `key` typed after `before`; the line is erased after.
std::size_t bytesForKey(const PseudoTerminal& terminal, std::string_view before,
                        std::string_view key) {
    type(terminal, before);
    readUntilQuiet(terminal);
    type(terminal, key);
    std::size_t bytes = readUntilQuiet(terminal).size();
    type(terminal, ESCAPE);
    readUntilQuiet(terminal);
    return bytes;
}

std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int count = 0; count < times; ++count) {
        all += text;
    }
    return all;
}

struct KeyCase {
    const char* name;
    std::string before;
    std::string key;
};

std::vector<KeyCase> keyCases() {
    std::string line(LINE);
    std::string middle = line + repeated(LEFT, 5); // the cursor on "f"
    return {
        {"a character at the end", line, "k"},
        {"a character in the middle", middle, "x"},
        {"a character in the middle, insert mode", middle + "\x1b[2~", "x"},
        {"Home", line, "\x1b[H"},
        {"End", line + "\x1b[H", "\x1b[F"},
        {"Left", line, std::string(LEFT)},
        {"Right", middle, "\x1b[C"},
        {"Backspace at the end", line, "\x7f"},
        {"Backspace in the middle", middle, "\x7f"},
        {"Delete in the middle", middle, "\x1b[3~"},
        {"Insert", line, "\x1b[2~"},
        {"Ctrl-End in the middle", middle, "\x1b[1;5F"},
        {"Esc", line, std::string(ESCAPE)},
    };
}

// A key held down: one character every 20 ms. All it costs.
std::size_t bytesForHeldKey(const PseudoTerminal& terminal) {
    std::size_t bytes = 0;
    auto next = Clock::now();
    for (int count = 0; count < HELD_KEYS; ++count) {
        type(terminal, "a");
        next += HELD_KEY_INTERVAL;
        for (auto now = Clock::now(); now < next; now = Clock::now()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
            bytes += readSome(terminal, static_cast<int>(left.count()) + 1, 4096).size();
        }
    }
    bytes += readUntilQuiet(terminal).size();
    type(terminal, ESCAPE);
    readUntilQuiet(terminal);
    return bytes;
}

struct PasteShown {
    std::size_t bytes = 0;
    double seconds = 0; // from the last key written to the last byte of the echo read
};

// The paste written at once; the terminal side reads at 2400 baud until it is quiet.
PasteShown showPasteSlowly(const PseudoTerminal& terminal) {
    std::string paste;
    while (paste.size() < PASTE_LENGTH) {
        paste += "The quick brown fox jumps over the lazy dog. ";
    }
    paste.resize(PASTE_LENGTH);
    type(terminal, paste);
    auto typed = Clock::now();
    auto lastByte = typed;
    PasteShown shown;
    auto next = typed;
    for (;;) {
        next += SLOW_READ_INTERVAL;
        std::this_thread::sleep_until(next);
        std::string bytes = readSome(terminal, 0, SLOW_BYTES_PER_READ);
        if (!bytes.empty()) {
            shown.bytes += bytes.size();
            lastByte = Clock::now();
        } else if (Clock::now() - lastByte > std::chrono::milliseconds(QUIET_MS)) {
            break;
        }
    }
    shown.seconds = std::chrono::duration<double>(lastByte - typed).count();
    return shown;
}

// The terminal goes away; the program ends on the hang-up.
void stop(const PseudoTerminal& terminal) {
    close(terminal.master);
    int status = 0;
    while (waitpid(terminal.child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : TAGSMITH_PROGRAM;
    PseudoTerminal terminal = startOnPseudoTerminal({program}, 80, 25);
    if (terminal.child < 0 || !reachQuestion(terminal)) {
        std::fprintf(stderr, "echo_bench: %s did not ask its first question\n", program);
        return 1;
    }
    std::printf("line entry on an 80x25 terminal, at the first question (the line starts at "
                "column 41)\nbytes sent per key, the line \"%.*s\" typed before it "
                "(\"in the middle\": the cursor on its \"f\")\n",
                static_cast<int>(LINE.size()), LINE.data());
    for (const KeyCase& keyCase : keyCases()) {
        std::printf("  %-40s %5zu\n", keyCase.name,
                    bytesForKey(terminal, keyCase.before, keyCase.key));
    }
    std::printf("a key held for %d characters at 50 a second: %zu bytes\n", HELD_KEYS,
                bytesForHeldKey(terminal));
    PasteShown paste = showPasteSlowly(terminal);
    std::printf("a paste of %zu characters: %zu bytes; at 2400 baud its echo is complete "
                "%.2f s after the last key\n",
                PASTE_LENGTH, paste.bytes, paste.seconds);
    stop(terminal);
    return 0;
}
