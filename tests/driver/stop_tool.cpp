// A small program for the tests of the stop: it starts the console as the program does,
// prints something, then ends through the stop by the failure that its words name.
//
//   stop_tool [--fds=PATH] [--pid=PATH] [--typed-ahead=N] ACTION ...
//     report CODE PLACE       a RunError of CODE (decimal) at PLACE (hexadecimal)
//     labels DIR FILE [FAIL]  the label run; FAIL is fail-after=N (a console failure after
//                             N labels), term-after=N (SIGTERM after N labels) or
//                             file-size=N (the file-size limit set to N bytes)
//     answer                  takes one answer at a prompt; the break key stops
//
//   --fds=PATH      at the end, writes the open descriptors above 2 and what they name
//   --pid=PATH      writes the process id there at the start
//   --typed-ahead=N waits before the failure until N bytes of keys wait at the keyboard

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/line_entry.hpp"
#include "driver/guarded_run.hpp"
#include "driver/label_run.hpp"
#include "driver/process_start.hpp"
#include "driver/stop.hpp"
#include "failure/run_error.hpp"
#include "signals/signals.hpp"

namespace {

struct ToolWords {
    std::string fdsPath;
    std::string pidPath;
    int typedAhead = 0;
    std::vector<std::string> action;
};

ToolWords readWords(int argc, char** argv) {
    ToolWords words;
    for (int index = 1; index < argc; ++index) {
        std::string_view word = argv[index];
        if (word.starts_with("--fds=")) {
            words.fdsPath = word.substr(6);
        } else if (word.starts_with("--pid=")) {
            words.pidPath = word.substr(6);
        } else if (word.starts_with("--typed-ahead=")) {
            words.typedAhead = std::atoi(argv[index] + 14);
        } else {
            words.action.emplace_back(word);
        }
    }
    return words;
}

std::string fdsPath;

// Runs at the very end, after the stop has closed the files and restored the terminal.
void writeOpenDescriptors() {
    std::ostringstream out;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        std::ofstream(fdsPath) << "cannot list\n";
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == dirfd(folder)) {
            continue;
        }
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        ssize_t length = readlink(link.c_str(), target, sizeof target);
        out << fd << " " << std::string(target, length > 0 ? length : 0) << "\n";
    }
    closedir(folder);
    std::ofstream(fdsPath) << out.str();
}

// Waits until the keyboard holds `count` bytes that nobody read yet, so that a test's keys
// are surely typed ahead of what follows; gives up after ten seconds.
void waitForTypedAhead(int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int waiting = 0;
    while (count > 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting < count &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The value of a "name=N" word, or -1 when the word is another one.
long valueOf(const std::vector<std::string>& action, std::size_t index, std::string_view name) {
    if (action.size() <= index || !action[index].starts_with(name)) {
        return -1;
    }
    return std::atol(action[index].c_str() + name.size());
}

void runLabelAction(RunState& run, const ToolWords& words) {
    Console& console = run.console;
    const std::vector<std::string>& action = words.action;
    long failAfter = valueOf(action, 3, "fail-after=");
    long termAfter = valueOf(action, 3, "term-after=");
    long fileSize = valueOf(action, 3, "file-size=");
    if (fileSize >= 0) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(fileSize);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    setForeground(console, 12);
    printLine(console, "Processing");
    printLine(console, "");
    setForeground(console, 15);
    long labels = 0;
    std::int32_t written = runLabels(run, action.at(1), action.at(2), false, [&] {
        printItem(console, ".");
        ++labels;
        if (labels == failAfter) {
            setForeground(console, 32); // beyond the colours: the console refuses it
        }
        if (labels == termAfter) {
            std::raise(SIGTERM);
            endRunIfSignalled(run.console, run.stop);
        }
    });
    writeLineEnd(console);
    printNumber(console, static_cast<float>(written));
    printLine(console, "labels");
}

void runAction(RunState& run, const ToolWords& words) {
    Console& console = run.console;
    const std::vector<std::string>& action = words.action;
    if (action.empty()) {
        return;
    }
    if (action[0] == "report") {
        printLine(console, "Before the failure");
        printItem(console, "partial");
        waitForTypedAhead(words.typedAhead);
        raiseRunError(std::atoi(action.at(1).c_str()),
                      static_cast<ErrorPlace>(std::stoul(action.at(2), nullptr, 16)));
    }
    if (action[0] == "labels") {
        runLabelAction(run, words);
    }
    if (action[0] == "answer") {
        std::optional<std::string> answer = promptedLineEntry(console, "Name : ");
        if (answer) {
            printLine(console, "Got " + *answer);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    ToolWords words = readWords(argc, argv);
    if (!words.pidPath.empty()) {
        std::ofstream(words.pidPath) << getpid() << "\n";
    }
    if (!words.fdsPath.empty()) {
        fdsPath = words.fdsPath;
        std::atexit(writeOpenDescriptors);
    }
    startProcess();
    RunState run{startConsole(), {}, {}, {}};
    return runGuarded(run, [&words](RunState& running) { runAction(running, words); });
}
