// The stop on a console whose standard output is redirected: the exact bytes of the report
// and of the break, the closing of the listed files, one stop per run, the end by a signal.
// Each stop ends its process, so each runs in a child of the test.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/console.hpp"
#include "driver/stop.hpp"
#include "failure/open_files.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

struct ChildEnd {
    std::string output; // what the child wrote to its standard output
    int exitCode;       // -1 when it ended by a signal
    int signalNumber;   // the ending signal, 0 otherwise
};

// Runs `body` in a child with a test console whose redirected output goes to a file and
// whose input is empty. The body is expected to end the child through the stop.
ChildEnd inChild(const std::function<void(Console&, StopState&)>& body) {
    TempDir folder;
    std::string outputPath = folder / "output";
    std::fflush(nullptr); // the child must not write out the test's own buffered output
    pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return {"", -1, 0};
    }
    if (child == 0) {
        int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int input = open("/dev/null", O_RDONLY);
        alarm(30);
        Console console = makeTestConsole(80, 25, false, output, input);
        StopState stop{};
        body(console, stop);
        _exit(99); // the stop returned
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    ChildEnd end{readFileBytes(outputPath), -1, 0};
    if (WIFEXITED(status)) {
        end.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signalNumber = WTERMSIG(status);
    }
    return end;
}

const RunError PATH_MISSING{PATH_NOT_FOUND, ErrorPlace::userFileOpen};
const std::string PATH_MISSING_REPORT = "Path not found in module TAGSMITH at address 1F4E:0124";

// A file on the list whose close leaves a mark in the output.
void listFileThatMarks(Console& console, StopState& stop, OpenFileKind kind,
                       const std::string& mark) {
    addOpenFile(stop.openFiles, kind, [&console, mark] { writeToStandardOutput(console, mark); });
}

struct ReportCase {
    std::string before;
    std::string output;
};

TEST(StopWithRunError, ReportStartsOnANewLineAndEndsWithALineEnd) {
    const ReportCase cases[] = {
        {"", "\r\n" + PATH_MISSING_REPORT + "\r\n"},
        {"partial", "partial\r\n" + PATH_MISSING_REPORT + "\r\n"},
        // After a line that already ended, the report leaves one empty line.
        {"line\r\n", "line\r\n\r\n" + PATH_MISSING_REPORT + "\r\n"},
    };
    for (const ReportCase& each : cases) {
        ChildEnd end = inChild([&](Console& console, StopState& stop) {
            if (each.before.ends_with("\r\n")) {
                printLine(console, each.before.substr(0, each.before.size() - 2));
            } else {
                writeAtCursor(console, each.before);
            }
            stopWithRunError(console, stop, PATH_MISSING);
        });
        EXPECT_EQ(end.exitCode, 0) << "after [" << each.before << "]";
        EXPECT_EQ(end.output, each.output);
    }
}

TEST(StopWithRunError, UnprintableCodeIsReportedTheSameWay) {
    ChildEnd end = inChild([](Console& console, StopState& stop) {
        stopWithRunError(console, stop, {200, ErrorPlace::labelFileClose});
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.output, "\r\nUnprintable error in module TAGSMITH at address 1F4E:0260\r\n");
}

TEST(StopWithRunError, ClosesEveryListedFileAfterTheReport) {
    ChildEnd end = inChild([](Console& console, StopState& stop) {
        listFileThatMarks(console, stop, OpenFileKind::labelFile, "[label file closed]");
        listFileThatMarks(console, stop, OpenFileKind::userFile, "[user file closed]");
        stopWithRunError(console, stop, PATH_MISSING);
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.output,
              "\r\n" + PATH_MISSING_REPORT + "\r\n[user file closed][label file closed]");
}

TEST(StopWithRunError, FailureWhileClosingIsNotReportedAndTheRestIsClosed) {
    ChildEnd end = inChild([](Console& console, StopState& stop) {
        addOpenFile(stop.openFiles, OpenFileKind::userFile,
                    [] { raiseRunError(DEVICE_IO_ERROR, ErrorPlace::userFileClose); });
        listFileThatMarks(console, stop, OpenFileKind::labelFile, "[label file closed]");
        stopWithRunError(console, stop, PATH_MISSING);
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.output, "\r\n" + PATH_MISSING_REPORT + "\r\n[label file closed]");
}

TEST(StopWithRunError, AStopEnteredAgainFromInsideTheStopShowsNothingMore) {
    const std::function<void(Console&, StopState&)> secondEntries[] = {
        [](Console& console, StopState& stop) {
            stopWithRunError(console, stop, {DISK_FULL, ErrorPlace::labelFileClose});
        },
        [](Console& console, StopState& stop) { stopOnBreak(console, stop); },
    };
    for (const auto& secondEntry : secondEntries) {
        ChildEnd end = inChild([&](Console& console, StopState& stop) {
            addOpenFile(stop.openFiles, OpenFileKind::userFile,
                        [&] { secondEntry(console, stop); });
            listFileThatMarks(console, stop, OpenFileKind::labelFile, "[label file closed]");
            stopWithRunError(console, stop, PATH_MISSING);
        });
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(end.output, "\r\n" + PATH_MISSING_REPORT + "\r\n[label file closed]");
    }
}

TEST(StopOnBreak, BreakFollowsTheTypedTextWithNoLineEnd) {
    ChildEnd end = inChild([](Console& console, StopState& stop) {
        writeAtCursor(console, "Name : abc");
        listFileThatMarks(console, stop, OpenFileKind::labelFile, "[label file closed]");
        stopOnBreak(console, stop);
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.output, "Name : abc*Break*[label file closed]");
}

TEST(StopOnBreak, AReportAfterTheBreakIsNotShown) {
    ChildEnd end = inChild([](Console& console, StopState& stop) {
        addOpenFile(stop.openFiles, OpenFileKind::userFile,
                    [&] { stopWithRunError(console, stop, PATH_MISSING); });
        stopOnBreak(console, stop);
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.output, "*Break*");
}

TEST(EndBySignal, ClosesTheFilesThenEndsByThatSignalEvenWhenBlocked) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        ChildEnd end = inChild([signalNumber](Console& console, StopState& stop) {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signalNumber);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            signal(signalNumber, SIG_IGN);
            listFileThatMarks(console, stop, OpenFileKind::userFile, "[user file closed]");
            listFileThatMarks(console, stop, OpenFileKind::labelFile, "[label file closed]");
            endBySignal(console, stop, signalNumber);
        });
        EXPECT_EQ(end.signalNumber, signalNumber);
        EXPECT_EQ(end.output, "[user file closed][label file closed]");
    }
}

} // namespace
