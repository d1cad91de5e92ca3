// The label run on a terminal: runs the program, then the minimal dot writer, on a
// pseudo-terminal of 80x25 over a generated USERS.DAT of N users (N from the command line,
// 100000 by default), acts as the terminal for both, and shows the bytes each writes to
// the terminal per label and the time each takes per label.
//
// `terminal_bench --make-only FOLDER USERS` only writes FOLDER/USERS.DAT, for the tmux
// pane benchmark.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pseudo_terminal.hpp"
#include "users_dat_maker.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned short WIDTH = 80;
constexpr unsigned short HEIGHT = 25;
constexpr long EARLY_LABELS = 20000;
constexpr int SILENCE_LIMIT_MS = 30000;
// After a short read the reader pauses so that the next read is a large one: a read per
// dot would cost the reader more than the dot costs its writer. The pseudo-terminal holds
// tens of kilobytes, far more than either writer writes in that time, so no writer waits.
constexpr std::size_t SHORT_READ = 1024;
constexpr useconds_t GATHER_PAUSE_US = 1000;

constexpr std::string_view CURSOR_QUESTION = "\x1b[6n";
constexpr std::string_view CURSOR_ANSWER = "\x1b[1;1R";
constexpr std::string_view RUN_TEXT = "Processing USERS.DAT and writing output file";
constexpr std::string_view CLEAR_SCREEN = "\x1b[2J";

// The terminal side of a pseudo-terminal: everything the program wrote, kept whole.
struct Terminal {
    int master = -1;
    pid_t child = -1;
    std::string output;
    std::size_t questionsScanned = 0; // output before this has had its cursor questions answered
    bool ended = false;
};

double secondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

// The program sees a terminal of 80x25.
Terminal startOnTerminal(std::vector<std::string> arguments) {
    PseudoTerminal started = startOnPseudoTerminal(std::move(arguments), WIDTH, HEIGHT);
    Terminal terminal;
    terminal.master = started.master;
    terminal.child = started.child;
    terminal.ended = terminal.child < 0;
    return terminal;
}

void type(Terminal& terminal, std::string_view keys) {
    typeOnPseudoTerminal(terminal.master, keys);
}

// Answers every cursor position question that arrived since the last call.
void answerCursorQuestions(Terminal& terminal) {
    std::size_t at = terminal.output.find(CURSOR_QUESTION, terminal.questionsScanned);
    for (; at != std::string::npos;
         at = terminal.output.find(CURSOR_QUESTION, at + CURSOR_QUESTION.size())) {
        type(terminal, CURSOR_ANSWER);
    }
    std::size_t keep = CURSOR_QUESTION.size() - 1; // a question split between two reads
    terminal.questionsScanned =
        std::max(terminal.questionsScanned,
                 terminal.output.size() > keep ? terminal.output.size() - keep : std::size_t{0});
}

// One large read of what the program wrote; the end once its side is closed (EIO).
void readMore(Terminal& terminal) {
    pollfd input{terminal.master, POLLIN, 0};
    int ready = poll(&input, 1, SILENCE_LIMIT_MS);
    if (ready < 0 && errno == EINTR) {
        return;
    }
    if (ready == 0) {
        std::fprintf(stderr, "nothing from the terminal for %d ms\n", SILENCE_LIMIT_MS);
    }
    static char buffer[1 << 16];
    ssize_t got = ready > 0 ? read(terminal.master, buffer, sizeof buffer) : -1;
    if (got < 0 && errno == EINTR) {
        return;
    }
    if (got <= 0) {
        terminal.ended = true;
        return;
    }
    terminal.output.append(buffer, static_cast<std::size_t>(got));
    answerCursorQuestions(terminal);
    if (static_cast<std::size_t>(got) < SHORT_READ) {
        usleep(GATHER_PAUSE_US);
    }
}

// Where `text` first stands at or after `from`, reading on until it has arrived; npos when
// the program ended without it.
std::size_t waitFor(Terminal& terminal, std::string_view text, std::size_t from) {
    for (;;) {
        std::size_t at = terminal.output.find(text, from);
        if (at != std::string::npos || terminal.ended) {
            return at;
        }
        if (terminal.output.size() >= text.size()) {
            from = std::max(from, terminal.output.size() - text.size() + 1);
        }
        readMore(terminal);
    }
}

bool finish(Terminal& terminal) {
    while (!terminal.ended) {
        readMore(terminal);
    }
    close(terminal.master);
    int status = 0;
    while (terminal.child > 0 && waitpid(terminal.child, &status, 0) < 0 && errno == EINTR) {
    }
    return terminal.child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The dots among the bytes: printable bytes outside escape sequences (CSI, OSC and the
// two-byte ones), so that a "." inside a sequence is not taken for one.
struct DotCount {
    long dots = 0;
    std::size_t earlyEnd = 0; // just past the EARLY_LABELS-th dot; 0 if there are fewer
};

std::size_t sequenceEnd(std::string_view bytes, std::size_t escape) {
    std::size_t i = escape + 1;
    if (i >= bytes.size()) {
        return i;
    }
    if (bytes[i] == '[') {
        for (++i; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e); ++i) {
        }
        return i + 1;
    }
    if (bytes[i] == ']') {
        std::size_t bell = bytes.find('\a', i);
        std::size_t terminator = bytes.find("\x1b\\", i);
        return std::min(bell == std::string::npos ? bytes.size() : bell + 1,
                        terminator == std::string::npos ? bytes.size() : terminator + 2);
    }
    return i + 1;
}

DotCount countDots(std::string_view bytes) {
    DotCount count;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\x1b') {
            i = sequenceEnd(bytes, i);
            continue;
        }
        if (bytes[i] == '.' && ++count.dots == EARLY_LABELS) {
            count.earlyEnd = i + 1;
        }
        ++i;
    }
    return count;
}

// What one run wrote during its label run, and how long it took.
struct Measured {
    bool ok = false;
    std::size_t runBytes = 0;
    DotCount dots;
    double runSeconds = 0;   // the label run
    double wholeSeconds = 0; // from the start to the end of the process
};

// The program's label run on the terminal is what it wrote after the text that announces
// it, and the CR and LF bytes straight after that text, up to the clear screen that begins
// the summary. Line ends the screen makes as cursor moves there, and the colour and the
// hidden cursor that come with the clear screen, are counted with the run: a few dozen
// bytes for the whole run. Its time is from the third answer typed to the clear screen.
Measured runProgram(const std::string& program, const std::string& folder,
                    const std::string& labelFile) {
    Measured measured;
    auto start = Clock::now();
    Terminal terminal = startOnTerminal({program});
    bool asked = waitFor(terminal, "Path to USERS.DAT", 0) != std::string::npos;
    type(terminal, folder + "\r");
    asked = asked && waitFor(terminal, "Path and filename of output file", 0) != std::string::npos;
    type(terminal, labelFile + "\r");
    asked = asked && waitFor(terminal, "<y or n>", 0) != std::string::npos;
    type(terminal, "y\r");
    auto answered = Clock::now();
    std::size_t textAt = waitFor(terminal, RUN_TEXT, 0);
    std::size_t clearAt = textAt == std::string::npos
                              ? std::string::npos
                              : waitFor(terminal, CLEAR_SCREEN, textAt + RUN_TEXT.size());
    auto cleared = Clock::now();
    bool summary = clearAt != std::string::npos &&
                   waitFor(terminal, "Records processed!", clearAt) != std::string::npos;
    bool exited = finish(terminal);
    measured.wholeSeconds = secondsSince(start, Clock::now());
    if (!asked || !summary) {
        return measured;
    }
    std::size_t runStart = terminal.output.find_first_not_of("\r\n", textAt + RUN_TEXT.size());
    std::string_view run(terminal.output.data() + runStart, clearAt - runStart);
    measured.ok = exited;
    measured.runBytes = run.size();
    measured.dots = countDots(run);
    measured.runSeconds = secondsSince(answered, cleared);
    return measured;
}

// The minimal writer writes nothing but the dots: all it writes is its label run, and its
// time is the whole run.
Measured runMinimalWriter(const std::string& writer, const std::string& folder,
                          const std::string& labelFile) {
    Measured measured;
    auto start = Clock::now();
    Terminal terminal = startOnTerminal({writer, folder, labelFile});
    measured.ok = finish(terminal);
    measured.wholeSeconds = secondsSince(start, Clock::now());
    measured.runSeconds = measured.wholeSeconds;
    measured.runBytes = terminal.output.size();
    measured.dots = countDots(terminal.output);
    return measured;
}

void printRow(const char* name, const Measured& measured, long labels) {
    std::printf("%-16s %12.2f %12.2f %11.3f s %11.3f s\n", name,
                static_cast<double>(measured.runBytes) / static_cast<double>(labels),
                measured.runSeconds * 1e6 / static_cast<double>(labels), measured.runSeconds,
                measured.wholeSeconds);
}

void printEarly(const char* name, const Measured& measured) {
    if (measured.dots.earlyEnd == 0) {
        std::printf("  %s: fewer than %ld dots\n", name, EARLY_LABELS);
        return;
    }
    std::printf("  %s: %.3f\n", name,
                static_cast<double>(measured.dots.earlyEnd) / static_cast<double>(EARLY_LABELS));
}

// A dot count other than one per label makes the figure over the first labels unsure.
void noteDotCount(const char* name, const Measured& measured, long labels) {
    if (measured.dots.dots != labels) {
        std::printf("note: %s wrote %ld dots for %ld labels\n", name, measured.dots.dots, labels);
    }
}

void printTable(const Measured& program, const Measured& writer, long labels) {
    std::printf("terminal %dx%d, %ld labels\n", WIDTH, HEIGHT, labels);
    std::printf("%-16s %12s %12s %13s %13s\n", "", "bytes/label", "µs/label", "label run",
                "whole run");
    printRow("program", program, labels);
    printRow("minimal writer", writer, labels);
    std::printf("program / minimal writer, label run time: %.2f\n",
                writer.runSeconds > 0 ? program.runSeconds / writer.runSeconds : 0.0);
    std::printf("(program: label run from the third answer typed to the summary's clear "
                "screen; minimal writer: its whole run)\n");
    std::printf("bytes per dot over the first %ld labels (at most 1.05 wanted):\n", EARLY_LABELS);
    printEarly("program", program);
    printEarly("minimal writer", writer);
    noteDotCount("program", program, labels);
    noteDotCount("minimal writer", writer, labels);
}

int makeOnly(int argc, char** argv) {
    long users = argc == 4 ? std::strtol(argv[3], nullptr, 10) : -1;
    if (users < 0 || !writeUsersDat(std::string(argv[2]) + "/USERS.DAT", users)) {
        std::fprintf(stderr, "usage: terminal_bench --make-only folder users\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--make-only") == 0) {
        return makeOnly(argc, argv);
    }
    long users = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    char pattern[] = "/tmp/tagsmith-terminal-bench-XXXXXX";
    if (users <= 0 || mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "usage: terminal_bench [users]; needs a folder under /tmp\n");
        return 1;
    }
    std::string folder = pattern;
    std::string labelFile = folder + "/LABELS.TXT";
    bool ok = writeUsersDat(folder + "/USERS.DAT", users);
    Measured program = runProgram(TAGSMITH_PROGRAM, folder, labelFile);
    Measured writer = runMinimalWriter(MINIMAL_DOT_WRITER, folder, labelFile);
    std::filesystem::remove_all(folder);
    if (!ok || !program.ok || !writer.ok) {
        std::fprintf(stderr, "a run failed: user file %s, program %s, minimal writer %s\n",
                     ok ? "written" : "not written", program.ok ? "ran" : "failed",
                     writer.ok ? "ran" : "failed");
        return 1;
    }
    printTable(program, writer, users);
    return 0;
}
