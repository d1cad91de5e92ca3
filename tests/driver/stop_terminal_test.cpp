// The stop of the whole program on a real terminal: the report below the last output, the
// files closed before the key wait that one key ends, the keys typed before the report
// dropped, the break after the typed text, no key wait unless both streams are the
// terminal, and the terminal's settings as they were found.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "labels/label_file.hpp"
#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/key_wait.hpp"
#include "support/many_users.hpp"
#include "support/named_case.hpp"
#include "support/process_state.hpp"
#include "support/sample_users.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/transcript.hpp"
#include "support/users_dat.hpp"

namespace {

const std::string KEY_WAIT = "Hit any key to return to system";
constexpr int WIDTH = 80;
constexpr int HEIGHT = 25;
constexpr bool CUT_ZIP = false;
// The test build's program may shorten the key wait's pause; the tests wait on the
// program's state all the same, so they pass whether or not it is shortened.
const std::string SHORT_PAUSE = "TAGSMITH_KEY_WAIT_PAUSE_MS=20";
const std::string PROCESSING = "Processing USERS.DAT and writing output file";
const std::string PATH_NOT_FOUND = "Path not found in module TAGSMITH at address 1F4E:0124";
const std::string USER_FILE_READ_FAILED =
    "Device I/O error in module TAGSMITH at address 1F4E:0174";

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The rows of the dialogue up to the processing line and the empty line after it.
std::vector<std::string> dialogueRows(const std::string& directory) {
    return {"- TAGSMITH - by Vornaby",
            "",
            "",
            "Path to USERS.DAT (i.e. c:\\bbs\\data) : " + directory,
            "",
            "Path and filename of output file : labels.txt",
            "",
            "Would you like the +4 zip code? <y or n> : n",
            "",
            PROCESSING,
            ""};
}

// The rows the dots fill on an 80-column screen.
std::vector<std::string> dotRows(long count) {
    std::vector<std::string> rows;
    for (long left = count; left > 0; left -= WIDTH) {
        rows.emplace_back(static_cast<std::size_t>(std::min<long>(left, WIDTH)), '.');
    }
    return rows;
}

// The screen at the key wait: the dialogue, the dots of the run, then the report on a row
// of its own below the last output, an empty row and the key wait.
std::vector<std::string> rowsAtTheKeyWait(const std::string& directory, long dotsShown,
                                          const std::string& report) {
    std::vector<std::string> rows = dialogueRows(directory);
    std::vector<std::string> dots = dotRows(dotsShown);
    if (dots.empty()) {
        rows.emplace_back(); // the row the run left the cursor on
    }
    rows.insert(rows.end(), dots.begin(), dots.end());
    rows.insert(rows.end(), {report, "", KEY_WAIT});
    return rows;
}

// The first `count` rows of the pane.
std::vector<std::string> firstRows(const TmuxSession& session, std::size_t count) {
    std::vector<std::string> rows = paneRows(session);
    rows.resize(std::min(count, rows.size()));
    return rows;
}

struct StopAtTerminal : testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not available";
        }
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    }

    // The program (`program`, words quoted for the shell) between two readings of the
    // terminal's settings, in the test's folder, under its own process id (written to
    // "pid"); the terminal's name is in "tty.name". The session ends with its exit status.
    std::string command(const std::string& program, const std::string& redirection = "") const {
        return "cd '" + folder.path + "' && tty > tty.name && stty -g > before; " +
               withProcessIdIn("pid", program) + redirection +
               "; status=$?; stty -g > after; (exit $status)";
    }

    pid_t programId() const { return waitForProcessId(folder / "pid"); }

    void expectSettingsAsFound() {
        ASSERT_TRUE(fileExists(folder / "after"));
        EXPECT_EQ(readFileBytes(folder / "after"), readFileBytes(folder / "before"));
    }

    // Only keys pressed once this holds count.
    bool waitsForAKey(const TmuxSession& session) const {
        return ::waitsForAKey(session, folder / "pid");
    }

    static void answerAll(const TmuxSession& session, const std::string& directory) {
        for (const std::string& answer : {directory, std::string("labels.txt"), std::string("n")}) {
            sendText(session, answer);
            sendKeys(session, {"Enter"});
        }
    }

    // What the program holds open that names something in the test's folder.
    std::string descriptorsIntoFolder() const {
        std::string into;
        std::string fds = "/proc/" + std::to_string(programId()) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds)) {
            std::error_code unreadable;
            std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
            if (target.starts_with(folder.path)) {
                into += entry.path().filename().string() + " " + target + "\n";
            }
        }
        return into;
    }

    // The bytes typed at the terminal that nobody has read yet.
    int keysTypedAhead() const {
        std::string tty = readFileBytes(folder / "tty.name");
        tty.erase(tty.find_last_not_of('\n') + 1);
        int terminal = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int waiting = -1;
        if (terminal >= 0) {
            ioctl(terminal, FIONREAD, &waiting);
            close(terminal);
        }
        return waiting;
    }
};

// A failure of the label run, with the files open or some already closed.
struct FailureCase {
    std::string name;
    std::string binary;
    std::string prefix;    // words before the program, quoted for the shell
    std::string injection; // TAGSMITH_FAULT for the test build's program
    std::string directory;
    int users; // Lee and Ana in turn in data/USERS.DAT
    long dotsShown;
    std::string report;
    std::string labels; // the label file's bytes at the key wait; NO_LABEL_FILE: none
};

const std::string NO_LABEL_FILE = "none";

class StopAfterAFailure : public StopAtTerminal, public testing::WithParamInterface<FailureCase> {};

TEST_P(StopAfterAFailure, ReportBelowTheLastOutputWithTheFilesClosedBeforeTheKeyWait) {
    const FailureCase& failure = GetParam();
    writeFileBytes(folder / "data/USERS.DAT", usersDatInTurn(failure.users));
    TmuxSession session(command(failure.prefix + "'" + failure.binary + "'"), WIDTH, HEIGHT,
                        {SHORT_PAUSE, "TAGSMITH_FAULT=" + failure.injection});
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, failure.directory);
    ASSERT_TRUE(waitForText(session, KEY_WAIT)) << capturePane(session);
    ASSERT_TRUE(waitsForAKey(session)) << capturePane(session);

    std::vector<std::string> wanted =
        rowsAtTheKeyWait(failure.directory, failure.dotsShown, failure.report);
    EXPECT_EQ(firstRows(session, wanted.size()), wanted) << capturePane(session);
    // The stop sets no colour of its own: the report has the console's colours, those of
    // the dots, not those of the processing line.
    auto cells = capturePaneCells(session);
    const std::size_t processing = dialogueRows("").size() - 2;
    const std::size_t report = wanted.size() - 3;
    EXPECT_NE(cells[report][0].foreground, cells[processing][0].foreground);
    EXPECT_EQ(cells[report + 2][0].foreground, cells[report][0].foreground);
    if (failure.dotsShown > 0) {
        EXPECT_EQ(cells[report - 1][0].foreground, cells[report][0].foreground);
    }
    // While the operator has not yet pressed a key, the files are closed and the labels
    // are in the file.
    EXPECT_EQ(descriptorsIntoFolder(), "");
    if (failure.labels == NO_LABEL_FILE) {
        EXPECT_FALSE(fileExists(folder / "labels.txt"));
    } else {
        EXPECT_EQ(readFileBytes(folder / "labels.txt"), failure.labels);
    }

    sendText(session, "q");
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
    EXPECT_EQ(countOf(capturePane(session), failure.report), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    LabelRun, StopAfterAFailure,
    testing::Values(FailureCase{"missing_directory", TAGSMITH_BINARY, "", "", "nowhere", 0, 0,
                                PATH_NOT_FOUND, NO_LABEL_FILE},
                    // Three labels stay inside the buffer: the stop's closing writes them out.
                    FailureCase{"user_file_read_after_three_labels", TAGSMITH_FAULT_BINARY, "",
                                "read:4:EIO", "data", 5, 3, USER_FILE_READ_FAILED, labelsInTurn(3)},
                    // The second block meets the limit; it goes out when the byte after it arrives.
                    FailureCase{"full_file", TAGSMITH_BINARY, "prlimit --fsize=700 -- ", "", "data",
                                30, labelsInTurnWithin(2 * LABEL_BUFFER_SIZE),
                                "Disk full in module TAGSMITH at address 1F4E:024C",
                                labelsInTurn(30).substr(0, 700)}),
    CaseName());

// The label file is a FIFO of one page that the test holds open and never reads: the run
// waits for room in it, and keys are typed meanwhile. Then the test lets go of it, the
// write fails, and the stop's report follows: the keys typed before it are dropped, and
// only a key pressed at the wait ends it.
TEST_F(StopAtTerminal, KeysTypedBeforeTheReportAreDroppedAndOneKeyEndsTheRun) {
    ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
    int stalledReader = open((folder / "labels.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(stalledReader, 0);
    const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
    ASSERT_EQ(fcntl(stalledReader, F_SETPIPE_SZ, page), page);
    writeManyUsers(folder / "data/USERS.DAT", LEE, 200);
    // The block after the page goes out when the byte after it arrives: during the label
    // after those whose bytes the page and that block hold.
    const long dotsShown = static_cast<long>((static_cast<std::size_t>(page) + LABEL_BUFFER_SIZE) /
                                             expectedLabel(LEE, CUT_ZIP).size());
    TmuxSession session(command("'" TAGSMITH_BINARY "'"), WIDTH, HEIGHT);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, "data");
    std::string dotsOnScreen;
    for (const std::string& row : dotRows(dotsShown)) {
        dotsOnScreen += "\n" + row;
    }
    ASSERT_TRUE(waitForText(session, PROCESSING + "\n" + dotsOnScreen + "\n"))
        << capturePane(session);
    ASSERT_TRUE(waitUntilWaitingToWrite(programId())) << "the run never waited for room";
    sendText(session, "xyz");
    sendKeys(session, {"Enter"});
    ASSERT_TRUE(eventually([&] { return keysTypedAhead() >= 4; })) << "the keys never arrived";
    close(stalledReader);

    const std::string report = "Path/File access error in module TAGSMITH at address 1F4E:024C";
    ASSERT_TRUE(waitForText(session, KEY_WAIT)) << capturePane(session);
    EXPECT_TRUE(waitsForAKey(session)) << capturePane(session);
    std::vector<std::string> wanted = rowsAtTheKeyWait("data", dotsShown, report);
    EXPECT_EQ(firstRows(session, wanted.size()), wanted) << capturePane(session);
    EXPECT_FALSE(paneCursor(session).visible);

    // A key that comes as an escape sequence is one key.
    sendKeys(session, {"Up"});
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
    EXPECT_EQ(countOf(capturePane(session), report), 1U);
    EXPECT_EQ(capturePane(session).find("xyz"), std::string::npos) << capturePane(session);
}

TEST_F(StopAtTerminal, NoKeyWaitUnlessBothStreamsAreTheTerminal) {
    const std::string program = "'" TAGSMITH_BINARY "'";
    const std::string reported = "\r\n" + PATH_NOT_FOUND + "\r\n";
    // Output redirected, the keyboard at the terminal: the report goes into the file.
    {
        TmuxSession session(command(program, " > out"), WIDTH, HEIGHT);
        std::string shown = transcript::BANNER + transcript::ASK_DIRECTORY;
        for (const auto& [answer, next] :
             {std::pair{"nowhere", transcript::ASK_LABEL_FILE},
              std::pair{"labels.txt", transcript::ASK_ZIP}, std::pair{"n", std::string()}}) {
            // Each prompt has gone out before its answer is typed.
            ASSERT_TRUE(eventually([&] {
                return fileExists(folder / "out") && readFileBytes(folder / "out") == shown;
            })) << "never asked: ["
                << shown << "]";
            sendText(session, answer);
            sendKeys(session, {"Enter"});
            shown += std::string(answer) + "\r\n" + next;
        }
        ASSERT_TRUE(waitForExit(session));
        EXPECT_EQ(exitStatus(session), 0);
        expectSettingsAsFound();
        EXPECT_EQ(readFileBytes(folder / "out"),
                  transcript::dialogueUpToRun("nowhere", "labels.txt", "n") + reported);
        EXPECT_EQ(capturePane(session).find(KEY_WAIT), std::string::npos);
    }
    // Input redirected, the screen at the terminal: the report shows there.
    {
        writeFileBytes(folder / "answers", transcript::answers("nowhere", "labels.txt", "n"));
        TmuxSession session(command(program, " < answers"), WIDTH, HEIGHT);
        ASSERT_TRUE(waitForExit(session));
        EXPECT_EQ(exitStatus(session), 0);
        expectSettingsAsFound();
        std::vector<std::string> wanted = dialogueRows("nowhere");
        wanted.insert(wanted.end(), {"", PATH_NOT_FOUND, ""});
        EXPECT_EQ(firstRows(session, wanted.size()), wanted) << capturePane(session);
        EXPECT_EQ(capturePane(session).find(KEY_WAIT), std::string::npos);
    }
}

TEST_F(StopAtTerminal, BreakFollowsTheTypedTextThenTheKeyWait) {
    TmuxSession session(command("'" TAGSMITH_BINARY "'"), WIDTH, HEIGHT);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    sendText(session, "abc");
    ASSERT_TRUE(waitForText(session, ": abc"));
    sendKeys(session, {"C-c"});
    ASSERT_TRUE(waitForText(session, KEY_WAIT));
    EXPECT_TRUE(waitsForAKey(session));

    const std::vector<std::string> wanted = {"- TAGSMITH - by Vornaby", "", "",
                                             "Path to USERS.DAT (i.e. c:\\bbs\\data) : abc*Break*",
                                             KEY_WAIT};
    EXPECT_EQ(firstRows(session, wanted.size()), wanted) << capturePane(session);

    sendKeys(session, {"Enter"});
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
    EXPECT_EQ(capturePane(session).find("Path and filename"), std::string::npos);
}

TEST_F(StopAtTerminal, TerminationDuringTheKeyWaitEndsByTheSignalWithOneReport) {
    writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE}));
    TmuxSession session(command("'" TAGSMITH_FAULT_BINARY "'"), WIDTH, HEIGHT,
                        {"TAGSMITH_FAULT=read:1:EIO"});
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answerAll(session, "data");
    ASSERT_TRUE(waitForText(session, KEY_WAIT));
    ASSERT_EQ(kill(programId(), SIGTERM), 0);

    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 128 + SIGTERM);
    expectSettingsAsFound();
    std::string pane = capturePane(session);
    EXPECT_EQ(countOf(pane, USER_FILE_READ_FAILED), 1U) << pane;
    EXPECT_EQ(countOf(pane, KEY_WAIT), 1U) << pane;
}

} // namespace
