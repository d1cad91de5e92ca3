// Signals from other processes while the whole program runs: SIGTERM and SIGHUP end it by
// that signal with the terminal restored and every label so far in the label file;
// SIGINT, SIGQUIT and a stop with SIGTSTP and SIGCONT never end the label run; a standard
// output whose reader went away loses nothing (SIGPIPE); crashes restore the terminal. On
// a real terminal (tmux) and with redirected streams (a FIFO kept open, a pipe read at the
// test's pace). The kinds of standard output are output_kinds_test.cpp's.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/named_case.hpp"
#include "support/own_group_tool.hpp"
#include "support/process_state.hpp"
#include "support/redirected_label_run.hpp"
#include "support/sample_users.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/transcript.hpp"
#include "support/users_dat.hpp"

namespace {

using namespace std::chrono_literals;
using transcript::answers;
using transcript::dialogueUpToRun;
using transcript::dots;

constexpr bool CUT_ZIP = false;
const std::size_t LABEL_SIZE = expectedLabel(LEE, CUT_ZIP).size();

// A run on a terminal runs long enough to act on while the dots come: about a second per
// 100,000 users. A redirected run is kept busy by its output instead: a pipe of one page
// that the test reads at its own pace (fewUsers).
constexpr long MANY_USERS = SHARED_USERS;

const std::string& manyUsers() {
    return sharedManyUsers();
}

struct SignalCase {
    std::string name;
    int signalNumber;
};

const SignalCase SIGTERM_CASE{"SIGTERM", SIGTERM};
const SignalCase SIGHUP_CASE{"SIGHUP", SIGHUP};

// The label file after a run of `users` that a signal ended: whole labels only, those of
// the dots.
void expectWholeLabels(const std::string& path, long dotsShown, long users) {
    ASSERT_TRUE(fileExists(path)) << "no label file";
    std::string kept = readFileBytes(path);
    EXPECT_EQ(kept.size() % LABEL_SIZE, 0u) << "a label cut off: " << kept.size() << " bytes";
    long labels = static_cast<long>(kept.size() / LABEL_SIZE);
    EXPECT_EQ(kept, repeatedLabels(LEE, CUT_ZIP, labels)) << "not the labels";
    EXPECT_GT(labels, 0);
    EXPECT_LT(labels, users) << "the run was not stopped";
    if (dotsShown >= 0) {
        EXPECT_EQ(labels, dotsShown) << "labels in the file against dots shown";
    }
}

// Polls `path` until it holds `text` exactly; false after `timeout`.
bool waitForFileBytes(const std::string& path, const std::string& text,
                      std::chrono::milliseconds timeout) {
    return eventually([&] { return readFileBytes(path) == text; }, timeout);
}

// ---- Redirected streams ----

using RedirectedSignals = RedirectedLabelRun;

class SignalAtAPrompt : public RedirectedSignals, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalAtAPrompt, EndsByTheSignalWithNothingWritten) {
    ASSERT_EQ(mkfifo((folder / "keys").c_str(), 0600), 0);
    // Opened for reading and writing, so that the input never ends while the test holds it.
    options.inputFd = openForTest(folder / "keys", O_RDWR);
    options.outputFd = openForTest(folder / "output", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(options.inputFd, 0);
    ASSERT_GE(options.outputFd, 0);
    program = spawnProgram(TAGSMITH_BINARY, options);
    ASSERT_EQ(write(options.inputFd, "data\r\n", 6), 6);
    const std::string atSecondPrompt =
        transcript::BANNER + transcript::ASK_DIRECTORY + "data\r\n" + transcript::ASK_LABEL_FILE;
    bool waiting = waitForFileBytes(folder / "output", atSecondPrompt, 10s);

    kill(program, GetParam().signalNumber);
    ProgramEnd end = waitForEnd(program, 10s);

    ASSERT_TRUE(waiting) << "never reached the second prompt: [" << readFileBytes(folder / "output")
                         << "]";
    ASSERT_TRUE(end.ended) << "still running after the signal";
    EXPECT_EQ(end.signalNumber, GetParam().signalNumber) << "exit code " << end.exitCode;
    EXPECT_EQ(readFileBytes(folder / "output"), atSecondPrompt);
    EXPECT_FALSE(fileExists(folder / "data/USERS.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Redirected, SignalAtAPrompt, testing::Values(SIGTERM_CASE, SIGHUP_CASE),
                         CaseName());

class SignalDuringTheDots : public RedirectedSignals,
                            public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringTheDots, EndsByTheSignalWithTheLabelsOfTheDots) {
    const std::string& users = fewUsers();
    int output = startLabelRun(users);
    ASSERT_GE(output, 0);
    PipeReader reader(output, true);
    const std::string dialogue = dialogueUpToRun(users, "labels.txt", "n");
    bool dotsCame = reader.waitForBytes(dialogue.size() + 2000, 20s);

    kill(program, GetParam().signalNumber);
    reader.readSlowly(false);
    ProgramEnd end = waitForEnd(program, 20s);
    std::string shown = reader.finish();

    ASSERT_TRUE(dotsCame) << "no dots came";
    ASSERT_TRUE(end.ended) << "still running after the signal";
    EXPECT_EQ(end.signalNumber, GetParam().signalNumber) << "exit code " << end.exitCode;
    long dotsShown = transcript::dotsShown(shown);
    EXPECT_EQ(shown, dialogue + dots(dotsShown)) << "more than the dots after the dialogue";
    expectWholeLabels(folder / "labels.txt", dotsShown, FEW_USERS);
}

INSTANTIATE_TEST_SUITE_P(Redirected, SignalDuringTheDots,
                         testing::Values(SIGTERM_CASE, SIGHUP_CASE), CaseName());

// Nobody reads the output, a pipe of one page: the program fills it whole, then waits in
// the write of a dot when the signal comes, with labels in the label file to close.
TEST_F(RedirectedSignals, TerminationWhileTheOutputIsStuckStillEndsTheRun) {
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    int waiting = 0;
    eventually([&] { return ioctl(output, FIONREAD, &waiting) == 0 && waiting == PAGE; }, 20s);
    ASSERT_EQ(waiting, PAGE) << "the output was not filled as far as it has room";
    ASSERT_TRUE(waitUntilWaitingToWrite(program)) << "not waiting to write a dot";

    auto signalled = std::chrono::steady_clock::now();
    kill(program, SIGTERM);
    ProgramEnd end = waitForEnd(program, 3s, false);
    RecordProperty("milliseconds_to_end",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - signalled)
                                        .count()));
    // Whatever happened, the output is read now, so that a late end still shows.
    PipeReader reader(output);
    ProgramEnd lateEnd = end.ended ? end : waitForEnd(program, 20s);
    std::string shown = reader.finish();

    EXPECT_TRUE(end.ended) << "SIGTERM did not end the run while its output was stuck"
                           << (lateEnd.ended ? "; it ended once the output was read" : "");
    ASSERT_TRUE(lateEnd.ended) << "still running";
    EXPECT_EQ(lateEnd.signalNumber, SIGTERM) << "exit code " << lateEnd.exitCode;
    // The dot being written may be lost with the output; its label is not.
    long dotsShown = transcript::dotsShown(shown);
    std::string kept = readFileBytes(folder / "labels.txt");
    EXPECT_EQ(kept.size() % LABEL_SIZE, 0u) << "a label cut off";
    long labels = static_cast<long>(kept.size() / LABEL_SIZE);
    EXPECT_EQ(kept, repeatedLabels(LEE, CUT_ZIP, labels));
    EXPECT_GT(labels, 0);
    EXPECT_GE(labels, dotsShown);
    EXPECT_LE(labels, dotsShown + 1);
}

// A stop while a write waits for room, on standard output or on the label file: the
// program stops, and after SIGCONT the run completes with nothing lost.
struct StuckWriteCase {
    std::string name;
    bool labelFileStuck; // else standard output
};

class StopWhileAWriteWaits : public RedirectedSignals,
                             public testing::WithParamInterface<StuckWriteCase> {};

TEST_P(StopWhileAWriteWaits, StopsAndCompletesAfterContinue) {
    options.ownSession = false; // a group that SIGTSTP stops
    int stalledLabels = -1;
    if (GetParam().labelFileStuck) {
        ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
        stalledLabels = openForTest(folder / "labels.txt", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(stalledLabels, 0);
        ASSERT_EQ(fcntl(stalledLabels, F_SETPIPE_SZ, PAGE), PAGE);
    }
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    std::optional<PipeReader> shownReader;
    if (GetParam().labelFileStuck) {
        shownReader.emplace(output);
    }
    bool waiting = waitUntilWaitingToWrite(program);

    kill(program, SIGTSTP);
    bool stopped = waitUntilStopped(program, 10s);
    kill(program, SIGCONT);
    if (!shownReader) {
        shownReader.emplace(output);
    }
    std::optional<PipeReader> labelReader;
    if (stalledLabels >= 0) {
        labelReader.emplace(stalledLabels);
    }
    ProgramEnd end = waitForEnd(program, 60s);
    std::string shown = shownReader->finish();

    ASSERT_TRUE(waiting) << "the run never waited for room";
    EXPECT_TRUE(stopped) << "SIGTSTP did not stop a run waiting for room";
    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(shown, dialogueUpToRun(fewUsers(), "labels.txt", "n") + dotsThenSummary(FEW_USERS));
    std::string labels = labelReader ? labelReader->finish() : readFileBytes(folder / "labels.txt");
    EXPECT_EQ(labels, repeatedLabels(LEE, CUT_ZIP, FEW_USERS));
}

INSTANTIATE_TEST_SUITE_P(Redirected, StopWhileAWriteWaits,
                         testing::Values(StuckWriteCase{"standard_output", false},
                                         StuckWriteCase{"label_file", true}),
                         CaseName());

struct HarmlessCase {
    std::string name;
    int signalNumber;
    bool stops;      // the program stops until SIGCONT
    bool ownSession; // an orphaned process group, which SIGTSTP never stops
};

class HarmlessSignal : public RedirectedSignals,
                       public testing::WithParamInterface<HarmlessCase> {};

TEST_P(HarmlessSignal, LabelRunCompletesWithTheFullCount) {
    const std::string& users = fewUsers();
    options.ownSession = GetParam().ownSession;
    int output = startLabelRun(users);
    ASSERT_GE(output, 0);
    PipeReader reader(output, true);
    const std::string dialogue = dialogueUpToRun(users, "labels.txt", "n");
    bool dotsCame = reader.waitForBytes(dialogue.size() + 1000, 20s);

    kill(program, GetParam().signalNumber);
    bool stopped = GetParam().stops && waitUntilStopped(program, 10s);
    if (stopped) {
        // The stop lasts a while, as an operator's would; nothing here waits for the program.
        std::this_thread::sleep_for(200ms);
        kill(program, SIGCONT);
    }
    reader.readSlowly(false);
    ProgramEnd end = waitForEnd(program, 60s);
    std::string shown = reader.finish();

    ASSERT_TRUE(dotsCame) << "no dots came";
    EXPECT_EQ(stopped, GetParam().stops) << "SIGTSTP did not stop the program";
    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(shown, dialogue + dotsThenSummary(FEW_USERS));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, FEW_USERS));
}

INSTANTIATE_TEST_SUITE_P(Redirected, HarmlessSignal,
                         testing::Values(HarmlessCase{"SIGINT", SIGINT, false, true},
                                         HarmlessCase{"SIGQUIT", SIGQUIT, false, true},
                                         HarmlessCase{"SIGTSTP_then_SIGCONT", SIGTSTP, true, false},
                                         HarmlessCase{"SIGTSTP_in_an_orphaned_group", SIGTSTP,
                                                      false, true}),
                         CaseName());

TEST_F(RedirectedSignals, OutputWhoseReaderWentAwayLosesNoLabel) {
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    PipeReader reader(output, true);
    bool dotsCame =
        reader.waitForBytes(dialogueUpToRun(fewUsers(), "labels.txt", "n").size() + 100, 20s);

    reader.closeEarly(); // every later write of the program meets a broken pipe
    ProgramEnd end = waitForEnd(program, 60s);

    ASSERT_TRUE(dotsCame) << "no dots came";
    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, FEW_USERS));
}

TEST_F(RedirectedSignals, OutputGoneBeforeTheStartLosesNoLabel) {
    writeFileBytes(folder / "answers", answers(fewUsers(), "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    options.outputFd = ends[1];

    program = spawnProgram(TAGSMITH_BINARY, options);
    ProgramEnd end = waitForEnd(program, 60s);

    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, FEW_USERS));
}

// ---- A real terminal ----

struct TerminalSignals : testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    }

    // The program in `folder` under its own process id (written to "pid"), with the
    // terminal's name and its settings before and after it.
    // The program as a foreground job of a shell with job control, so that SIGTSTP stops it.
    std::string command(const std::string& binary = TAGSMITH_BINARY) const {
        return "cd '" + folder.path + "' && tty > tty.name && stty -g > stty.before && " +
               withProcessIdIn("pid", "'" + OWN_GROUP_TOOL + "' '" + binary + "'") +
               "; status=$?; stty -g > stty.after; (exit $status)";
    }

    pid_t programId() const { return waitForProcessId(folder / "pid"); }

    // The settings of the terminal as another program finds it now.
    std::string settingsNow() const {
        std::string tty = readFileBytes(folder / "tty.name");
        tty.erase(tty.find_last_not_of('\n') + 1);
        std::string command = "stty -g < " + tty + " > '" + folder / "stty.now" + "'";
        if (std::system(command.c_str()) != 0) {
            return "stty failed";
        }
        return readFileBytes(folder / "stty.now");
    }

    bool waitForSettings(const std::string& wanted) const {
        return eventually([&] { return settingsNow() == wanted; });
    }

    void answerAll(const TmuxSession& session, const std::string& userDirectory) {
        for (const std::string& answer :
             {userDirectory, std::string("labels.txt"), std::string("n")}) {
            sendText(session, answer);
            sendKeys(session, {"Enter"});
        }
    }

    void expectTerminalRestored(const TmuxSession& session) {
        EXPECT_EQ(readFileBytes(folder / "stty.before"), readFileBytes(folder / "stty.after"));
        EXPECT_TRUE(paneCursor(session).visible) << "the cursor was left hidden";
    }
};

class TerminalSignalAtAPrompt : public TerminalSignals,
                                public testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalSignalAtAPrompt, RestoresTheTerminalAndEndsByTheSignal) {
    TmuxSession session(command(), 80, 25);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    sendText(session, "dat");
    ASSERT_TRUE(waitForText(session, ": dat"));
    pid_t program = programId();
    ASSERT_GT(program, 0);

    kill(program, GetParam().signalNumber);

    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 128 + GetParam().signalNumber);
    expectTerminalRestored(session);
    EXPECT_FALSE(fileExists(folder / "data/USERS.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalSignalAtAPrompt,
                         testing::Values(SIGTERM_CASE, SIGHUP_CASE), CaseName());

class TerminalSignalDuringTheDots : public TerminalSignals,
                                    public testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalSignalDuringTheDots, RestoresTheTerminalWithWholeLabels) {
    TmuxSession session(command(), 80, 25);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, manyUsers());
    ASSERT_TRUE(waitForText(session, "........", 20s));
    pid_t program = programId();
    ASSERT_GT(program, 0);

    kill(program, GetParam().signalNumber);

    ASSERT_TRUE(waitForExit(session, 20s));
    EXPECT_EQ(exitStatus(session), 128 + GetParam().signalNumber);
    expectTerminalRestored(session);
    expectWholeLabels(folder / "labels.txt", -1, MANY_USERS);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalSignalDuringTheDots,
                         testing::Values(SIGTERM_CASE, SIGHUP_CASE), CaseName());

TEST_F(TerminalSignals, InterruptQuitAndAStopNeverEndTheLabelRun) {
    TmuxSession session(command(), 80, 25);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, manyUsers());
    ASSERT_TRUE(waitForText(session, "........", 20s));
    pid_t program = programId();
    ASSERT_GT(program, 0);
    const std::string rawMode = settingsNow();

    kill(program, SIGINT);
    kill(program, SIGQUIT);
    kill(program, SIGTSTP);
    ASSERT_TRUE(waitUntilStoppedByState(program));
    // While it is stopped the terminal is as it was found; afterwards raw mode again.
    EXPECT_EQ(settingsNow(), readFileBytes(folder / "stty.before"));
    EXPECT_TRUE(paneCursor(session).visible);
    kill(program, SIGCONT);
    EXPECT_TRUE(waitForSettings(rawMode)) << "raw mode did not come back";

    ASSERT_TRUE(waitForExit(session, 120s));
    EXPECT_EQ(exitStatus(session), 0);
    EXPECT_TRUE(waitForText(session, " " + std::to_string(MANY_USERS) + " Records processed!"));
    expectTerminalRestored(session);
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, MANY_USERS));
}

// ---- Waits that a stop must not be held by ----

TEST_F(RedirectedSignals, AFifoWithNoReaderAsLabelFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
    writeFileBytes(folder / "answers", answers(fewUsers(), "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    options.outputFd = openForTest(folder / "output", O_WRONLY | O_CREAT | O_TRUNC);
    program = spawnProgram(TAGSMITH_BINARY, options);
    ProgramEnd end = waitForEnd(program, 10s);

    ASSERT_TRUE(end.ended) << "the open of the FIFO hung";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_NE(readFileBytes(folder / "output").find("Too many files in module TAGSMITH"),
              std::string::npos)
        << readFileBytes(folder / "output");
}

TEST_F(RedirectedSignals, TerminationWhileTheLabelFileReaderStoppedReadingEndsTheRun) {
    ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
    // A reader that never reads: the label file's writes soon wait for room.
    int stalledReader = openForTest(folder / "labels.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(stalledReader, 0);
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    PipeReader reader(output);
    int waiting = 0;
    int full = fcntl(stalledReader, F_GETPIPE_SZ) - static_cast<int>(sysconf(_SC_PAGESIZE));
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (waiting <= full && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        ioctl(stalledReader, FIONREAD, &waiting);
    }
    ASSERT_GT(waiting, full) << "the label file never filled";

    auto signalled = std::chrono::steady_clock::now();
    kill(program, SIGTERM);
    ProgramEnd end = waitForEnd(program, 3s);
    auto took = std::chrono::steady_clock::now() - signalled;
    close(stalledReader);
    reader.finish();

    ASSERT_TRUE(end.ended) << "SIGTERM did not end a run whose label file takes nothing";
    EXPECT_EQ(end.signalNumber, SIGTERM) << "exit code " << end.exitCode;
    RecordProperty(
        "milliseconds_to_end",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

TEST_F(RedirectedSignals, TerminationWhileTheStopClosesAStuckLabelFileEndsTheRun) {
    // The label file: a FIFO of one page that its reader never reads, just filled by the
    // run's whole blocks; the stop's close then waits to write the rest.
    ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
    int stalledReader = openForTest(folder / "labels.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(stalledReader, 0);
    long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(fcntl(stalledReader, F_SETPIPE_SZ, static_cast<int>(page)), page);
    long users = page / static_cast<long>(LABEL_SIZE) + 1;
    writeManyUsers(folder / "data/USERS.DAT", LEE, users);
    writeFileBytes(folder / "answers", answers("data", "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    options.outputFd = openForTest(folder / "output", O_WRONLY | O_CREAT | O_TRUNC);
    // The user file's close fails at the end of the run: the stop begins.
    options.prefix = {"env", "TAGSMITH_FAULT=close:1:EIO"};
    program = spawnProgram(TAGSMITH_FAULT_BINARY, options);
    bool reported = eventually([&] {
        return readFileBytes(folder / "output").find("Device I/O error") != std::string::npos;
    });
    bool closing = reported && waitUntilWaitingToWrite(program);

    kill(program, SIGTERM);
    ProgramEnd end = waitForEnd(program, 3s);
    close(stalledReader);

    ASSERT_TRUE(reported) << readFileBytes(folder / "output");
    EXPECT_TRUE(closing) << "the stop's close did not wait for the label file";
    ASSERT_TRUE(end.ended) << "SIGTERM did not end the stop's close";
    EXPECT_EQ(end.signalNumber, SIGTERM) << "exit code " << end.exitCode;
}

struct IgnoredCase {
    std::string name;
    std::string ignoredByTheCaller; // as the shell's trap names them
    int signalNumber;
};

void PrintTo(const IgnoredCase& row, std::ostream* out) {
    *out << row.name;
}

class SignalIgnoredByTheCaller : public RedirectedSignals,
                                 public testing::WithParamInterface<IgnoredCase> {};

TEST_P(SignalIgnoredByTheCaller, StaysIgnoredAndTheRunCompletes) {
    // As nohup leaves SIGHUP: ignored before the program starts.
    options.prefix = {"sh", "-c", "trap '' " + GetParam().ignoredByTheCaller + "; exec \"$0\""};
    options.ownSession = false;
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    PipeReader reader(output, true);
    const std::string dialogue = dialogueUpToRun(fewUsers(), "labels.txt", "n");
    bool dotsCame = reader.waitForBytes(dialogue.size() + 1000, 20s);

    kill(program, GetParam().signalNumber);
    reader.readSlowly(false);
    ProgramEnd end = waitForEnd(program, 60s);
    std::string shown = reader.finish();

    ASSERT_TRUE(dotsCame) << "no dots came";
    ASSERT_TRUE(end.ended) << "still running (stopped?)";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    EXPECT_EQ(shown, dialogue + dotsThenSummary(FEW_USERS));
}

INSTANTIATE_TEST_SUITE_P(Redirected, SignalIgnoredByTheCaller,
                         testing::Values(IgnoredCase{"SIGHUP", "HUP", SIGHUP},
                                         IgnoredCase{"SIGTERM", "TERM", SIGTERM},
                                         IgnoredCase{"SIGINT", "INT", SIGINT},
                                         IgnoredCase{"SIGQUIT", "QUIT", SIGQUIT},
                                         IgnoredCase{"SIGTSTP", "TSTP", SIGTSTP}),
                         CaseName());

// ---- Crashes and failures nobody expected ----

struct CrashCase {
    std::string name;
    std::string fault;  // at the label file's first block
    int signalNumber;   // the death, 0: a report and the key wait instead
    std::string report; // the report's start
};

void PrintTo(const CrashCase& row, std::ostream* out) {
    *out << row.name;
}

class CrashOnTheTerminal : public TerminalSignals, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashOnTheTerminal, RestoresTheTerminal) {
    TmuxSession session(command(TAGSMITH_FAULT_BINARY), 80, 25,
                        {"TAGSMITH_FAULT=write:1:" + GetParam().fault});
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, fewUsers());
    if (GetParam().signalNumber == 0) {
        ASSERT_TRUE(waitForText(session, GetParam().report)) << capturePane(session);
        ASSERT_TRUE(waitForText(session, "Hit any key to return to system"));
        // A key typed during the wait's first pause is dropped: one more until it ends.
        for (int key = 0; key < 50 && !waitForExit(session, 200ms); ++key) {
            sendKeys(session, {"Enter"});
        }
    }

    ASSERT_TRUE(waitForExit(session, 20s)) << capturePane(session);
    EXPECT_EQ(exitStatus(session),
              GetParam().signalNumber == 0 ? 0 : 128 + GetParam().signalNumber);
    expectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, CrashOnTheTerminal,
    testing::Values(CrashCase{"SIGSEGV", "SIGSEGV", SIGSEGV, ""},
                    CrashCase{"SIGBUS", "SIGBUS", SIGBUS, ""},
                    CrashCase{"SIGFPE", "SIGFPE", SIGFPE, ""},
                    CrashCase{"SIGABRT", "SIGABRT", SIGABRT, ""},
                    CrashCase{"exception", "EXCEPTION", 0,
                              "Internal error in module TAGSMITH at address 1F4E:0524"},
                    CrashCase{"memory_exhausted", "NOMEMORY", 0,
                              "Out of memory in module TAGSMITH at address 1F4E:0510"}),
    CaseName());

// ---- A terminal nobody reads ----

// A pseudo-terminal whose other side the test holds and, from a point on, no longer reads.
struct StalledTerminal : testing::Test {
    TempDir folder;
    int master = -1;
    int slave = -1;
    pid_t program = -1;

    void SetUp() override {
        winsize size{25, 80, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    }

    void TearDown() override {
        close(master);
        close(slave);
    }

    // The program with the terminal as its three streams and controlling terminal; a
    // death by a signal leaves no core file.
    void start() {
        program = fork();
        if (program == 0) {
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                dup2(slave, stream);
            }
            if (chdir(folder.path.c_str()) == 0) {
                execl(TAGSMITH_BINARY, TAGSMITH_BINARY, static_cast<char*>(nullptr));
            }
            _exit(127);
        }
    }

    // Reads what the program shows until `text` appeared; false at the end or after 20 s.
    bool readUntil(const std::string& text) {
        std::string shown;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (shown.find(text) == std::string::npos) {
            pollfd request{master, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&request, 1, 100) < 0) {
                return false;
            }
            char chunk[4096];
            ssize_t got = request.revents & POLLIN ? read(master, chunk, sizeof chunk) : 0;
            if (got < 0 && errno != EINTR) {
                return false;
            }
            shown.append(chunk, static_cast<std::size_t>(got > 0 ? got : 0));
        }
        return true;
    }
};

TEST_F(StalledTerminal, TerminationStillEndsTheRunAndRestoresTheSettings) {
    termios found{};
    ASSERT_EQ(tcgetattr(slave, &found), 0);
    start();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(readUntil("Path to USERS.DAT")); // raw mode: Enter arrives as CR
    const std::string typed = manyUsers() + "\rlabels.txt\rn\r";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ASSERT_TRUE(readUntil("...."));
    // From here on nobody reads: the dots soon wait for room.
    ASSERT_TRUE(waitUntilWaitingToWrite(program, 20s));

    kill(program, SIGTERM);
    ProgramEnd end = waitForEnd(program, 3s);

    ASSERT_TRUE(end.ended) << "SIGTERM did not end a run on a terminal nobody reads";
    EXPECT_EQ(end.signalNumber, SIGTERM) << "exit code " << end.exitCode;
    termios left{};
    ASSERT_EQ(tcgetattr(slave, &left), 0);
    EXPECT_EQ(left.c_lflag, found.c_lflag);
    EXPECT_EQ(left.c_iflag, found.c_iflag);
    EXPECT_EQ(left.c_oflag, found.c_oflag);
    expectWholeLabels(folder / "labels.txt", -1, MANY_USERS);
}

// Every signal whose default action ends the process, at a prompt: the program ends by
// it, the terminal's settings as found and the cursor shown in its default shape.
class FatalSignalAtAPrompt : public StalledTerminal,
                             public testing::WithParamInterface<SignalCase> {};

TEST_P(FatalSignalAtAPrompt, RestoresTheTerminalAndEndsByIt) {
    termios found{};
    ASSERT_EQ(tcgetattr(slave, &found), 0);
    start();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(readUntil("Path to USERS.DAT"));

    kill(program, GetParam().signalNumber);
    bool cursorShown = readUntil("\x1b[0 q\x1b[?25h");
    ProgramEnd end = waitForEnd(program, 10s);

    EXPECT_TRUE(cursorShown) << "the cursor was not shown again";
    ASSERT_TRUE(end.ended) << "still running after the signal";
    EXPECT_EQ(end.signalNumber, GetParam().signalNumber) << "exit code " << end.exitCode;
    termios left{};
    ASSERT_EQ(tcgetattr(slave, &left), 0);
    EXPECT_EQ(left.c_lflag, found.c_lflag);
    EXPECT_EQ(left.c_iflag, found.c_iflag);
    EXPECT_EQ(left.c_oflag, found.c_oflag);
    EXPECT_EQ(left.c_cc[VMIN], found.c_cc[VMIN]);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, FatalSignalAtAPrompt,
    testing::Values(SIGTERM_CASE, SIGHUP_CASE, SignalCase{"SIGSEGV", SIGSEGV},
                    SignalCase{"SIGBUS", SIGBUS}, SignalCase{"SIGFPE", SIGFPE},
                    SignalCase{"SIGABRT", SIGABRT}, SignalCase{"SIGILL", SIGILL},
                    SignalCase{"SIGTRAP", SIGTRAP}, SignalCase{"SIGSYS", SIGSYS},
                    SignalCase{"SIGXCPU", SIGXCPU}, SignalCase{"SIGUSR1", SIGUSR1},
                    SignalCase{"SIGUSR2", SIGUSR2}, SignalCase{"SIGALRM", SIGALRM},
                    SignalCase{"SIGVTALRM", SIGVTALRM}, SignalCase{"SIGPROF", SIGPROF},
                    SignalCase{"SIGIO", SIGIO}, SignalCase{"SIGPWR", SIGPWR},
                    SignalCase{"SIGSTKFLT", SIGSTKFLT}, SignalCase{"SIGRTMIN", SIGRTMIN},
                    SignalCase{"SIGRTMAX", SIGRTMAX}),
    CaseName());

// Something nobody expected thrown while the stop closes the files: the rest is still
// closed, the label file with what its buffer held, and the run ends with its report.
TEST_F(RedirectedSignals, AFailureNobodyExpectedInsideTheStopStillClosesTheFiles) {
    writeManyUsers(folder / "data/USERS.DAT", LEE, 20);
    writeFileBytes(folder / "answers", answers("data", "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    options.outputFd = openForTest(folder / "output", O_WRONLY | O_CREAT | O_TRUNC);
    // The label file's first block fails; then the stop's close of the user file throws.
    options.prefix = {"env", "TAGSMITH_FAULT=write:1:EIO,close:1:EXCEPTION"};
    program = spawnProgram(TAGSMITH_FAULT_BINARY, options);
    ProgramEnd end = waitForEnd(program, 10s);

    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    std::string shown = readFileBytes(folder / "output");
    EXPECT_NE(shown.find("Device I/O error in module TAGSMITH"), std::string::npos) << shown;
    std::string kept = readFileBytes(folder / "labels.txt");
    EXPECT_GE(kept.size(), 512u) << "the label file's buffer was not written";
    EXPECT_EQ(kept, repeatedLabels(LEE, CUT_ZIP, 20).substr(0, kept.size()));
}

} // namespace
