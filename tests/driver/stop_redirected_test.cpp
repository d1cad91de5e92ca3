// The stop of the whole program after failures of its label run, with standard output
// redirected: the exact report line below the last output and no key wait, what the label
// file holds afterwards, and the end by SIGTERM with the labels of every dot written. The
// files closed before the key wait are stop_terminal_test.cpp's.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "labels/label_file.hpp"
#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/process_state.hpp"
#include "support/redirected_label_run.hpp"
#include "support/run_program.hpp"
#include "support/sample_users.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"
#include "support/transcript.hpp"

namespace {

using namespace std::chrono_literals;
using transcript::answers;
using transcript::dialogueUpToRun;
using transcript::dots;

constexpr bool CUT_ZIP = false;

// The report of a stop on a redirected output: on a line of its own.
std::string reported(const std::string& report) {
    return "\r\n" + report + "\r\n";
}

struct StopOfTheProgram : testing::Test {
    TempDir folder;
    ProgramOptions options;

    void SetUp() override {
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
        options.workDir = folder.path;
    }

    void writeUsers(int count) { writeFileBytes(folder / "data/USERS.DAT", usersDatInTurn(count)); }

    // The whole dialogue answered from a file, both streams redirected.
    ProgramRun run(const std::string& binary, const std::string& directory) {
        return runProgram(binary, answers(directory, "labels.txt", "n"), options);
    }
};

TEST_F(StopOfTheProgram, MissingDirectoryReportsBelowTheLastLineWithoutAKeyWait) {
    ProgramRun ended = run(TAGSMITH_BINARY, "nowhere");

    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.output, dialogueUpToRun("nowhere", "labels.txt", "n") +
                                reported("Path not found in module TAGSMITH at address 1F4E:0124"));
    EXPECT_FALSE(fileExists(folder / "labels.txt"));
}

TEST_F(StopOfTheProgram, FailureAfterSomeLabelsLeavesThemCompleteInTheFile) {
    writeUsers(5);
    // The fourth user's record does not read. Three labels stay well inside the buffer:
    // only the stop's closing writes them out.
    options.environment = {"TAGSMITH_FAULT=read:4:EIO"};

    ProgramRun ended = run(TAGSMITH_FAULT_BINARY, "data");

    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.output,
              dialogueUpToRun("data", "labels.txt", "n") + "..." +
                  reported("Device I/O error in module TAGSMITH at address 1F4E:0174"));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), labelsInTurn(3));
}

TEST_F(StopOfTheProgram, FullFileIsReportedOnceAndHoldsEverythingUpToTheLimit) {
    // Past the first block, so that the second one meets the limit.
    writeUsers(30);
    ASSERT_GT(labelsInTurn(30).size(), 2 * LABEL_BUFFER_SIZE);
    options.prefix = {"prlimit", "--fsize=700", "--"};

    ProgramRun ended = run(TAGSMITH_BINARY, "data");

    EXPECT_EQ(ended.exitCode, 0);
    // A block goes out only when the byte after it arrives: the second fails during the
    // label that holds that byte, before its dot. The closing at the stop fails against the
    // limit as well; that is not reported again.
    EXPECT_EQ(ended.output, dialogueUpToRun("data", "labels.txt", "n") +
                                dots(labelsInTurnWithin(2 * LABEL_BUFFER_SIZE)) +
                                reported("Disk full in module TAGSMITH at address 1F4E:024C"));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), labelsInTurn(30).substr(0, 700));
}

// The bytes waiting in a pipe now, read without waiting for more.
std::string heldIn(int pipe) {
    int waiting = 0;
    if (ioctl(pipe, FIONREAD, &waiting) != 0 || waiting <= 0) {
        return "";
    }
    std::string held(static_cast<std::size_t>(waiting), '\0');
    ssize_t got = read(pipe, held.data(), held.size());
    held.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return held;
}

using StopOfARedirectedRun = RedirectedLabelRun;

// The run waits for room in its output, a pipe of one page, and is stopped there while
// SIGTERM comes and the test empties the pipe. Continued, it writes the dot it waited for,
// and the label loop takes the signal: the stop writes out every label of the dots.
TEST_F(StopOfARedirectedRun, TerminationDuringTheRunWritesTheLabelsAndEndsByTheSignal) {
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    ASSERT_TRUE(waitUntilWaitingToWrite(program)) << "the run never waited for room";
    kill(program, SIGSTOP);
    ASSERT_TRUE(waitUntilStopped(program, 10s));
    kill(program, SIGTERM);
    std::string shown = heldIn(output);
    long dotsHeld = transcript::dotsShown(shown);

    kill(program, SIGCONT);
    PipeReader reader(output);
    ProgramEnd end = waitForEnd(program, 20s);
    shown += reader.finish();

    ASSERT_TRUE(end.ended) << "still running after the signal";
    EXPECT_EQ(end.signalNumber, SIGTERM) << "exit code " << end.exitCode;
    ASSERT_GT(dotsHeld, 0);
    EXPECT_EQ(shown, dialogueUpToRun(fewUsers(), "labels.txt", "n") + dots(dotsHeld + 1));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, dotsHeld + 1));
}

} // namespace
