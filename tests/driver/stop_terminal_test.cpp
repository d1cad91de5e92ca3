// The stop on a real terminal: the report below the last output, the key wait that one key
// ends, the break after the typed text, and the terminal's settings as they were found.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/file_bytes.hpp"
#include "support/key_wait.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/users_dat.hpp"

namespace {

const std::string STOP_TOOL = TAGSMITH_TEST_BINARY_DIR "/stop_tool";
const std::string KEY_WAIT = "Hit any key to return to system";
constexpr int WIDTH = 80;
constexpr int HEIGHT = 25;
// The test build's tools may shorten the key wait's pause; the tests wait on the tool's
// state all the same, so they pass whether or not it is shortened.
const std::vector<std::string> SHORT_PAUSE = {"TAGSMITH_KEY_WAIT_PAUSE_MS=20"};
const UserFields LEE{"Lee Sample", "X", "400 Harbor Road", "Lakeview OH", "44000-1234"};

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct StopAtTerminal : ::testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not available";
        }
    }

    // The tool between two readings of the terminal's settings, in the test's folder; the
    // session ends with the tool's exit status.
    std::string command(const std::string& words) {
        return "cd " + folder.path + " && stty -g > before; " + STOP_TOOL + " --pid=pid " + words +
               "; status=$?; stty -g > after; (exit $status)";
    }

    void expectSettingsAsFound() {
        ASSERT_TRUE(fileExists(folder / "after"));
        EXPECT_EQ(readFileBytes(folder / "after"), readFileBytes(folder / "before"));
    }

    // Only keys pressed once this holds count.
    bool waitsForAKey(const TmuxSession& session) const {
        return ::waitsForAKey(session, folder / "pid");
    }
};

TEST_F(StopAtTerminal, ReportBelowTheLastOutputThenOneKeyEndsTheRun) {
    // Keys typed before the report are dropped: only a key pressed at the wait ends it.
    TmuxSession session(command("--typed-ahead=4 report 76 0124"), WIDTH, HEIGHT, SHORT_PAUSE);
    ASSERT_TRUE(waitForText(session, "partial"));
    sendText(session, "xyz");
    sendKeys(session, {"Enter"});
    ASSERT_TRUE(waitForText(session, KEY_WAIT));
    EXPECT_TRUE(waitsForAKey(session)) << capturePane(session);

    std::vector<std::string> lines = paneRows(session);
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[0], "Before the failure");
    EXPECT_EQ(lines[1], "partial");
    EXPECT_EQ(lines[2], "Path not found in module TAGSMITH at address 1F4E:0124");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], KEY_WAIT);
    EXPECT_FALSE(paneCursor(session).visible);

    // A key that comes as an escape sequence is one key.
    sendKeys(session, {"Up"});
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
    EXPECT_EQ(countOf(capturePane(session), "Path not found"), 1U);
    EXPECT_EQ(capturePane(session).find("xyz"), std::string::npos) << capturePane(session);
}

TEST_F(StopAtTerminal, LabelRunFailureBelowTheDotsWithTheFilesClosedBeforeTheWait) {
    ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE, LEE, LEE, LEE, LEE}));
    TmuxSession session(command("labels data labels.txt fail-after=3"), WIDTH, HEIGHT, SHORT_PAUSE);
    ASSERT_TRUE(waitForText(session, KEY_WAIT));

    std::vector<std::string> lines = paneRows(session);
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[0], "Processing");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "...");
    EXPECT_EQ(lines[3], "Illegal function call in module TAGSMITH at address 1F4E:0310");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], KEY_WAIT);
    // The stop sets no colour of its own: the report has the console's colours.
    auto cells = capturePaneCells(session);
    EXPECT_NE(cells[2][0].foreground, cells[0][0].foreground);
    EXPECT_EQ(cells[3][0].foreground, cells[2][0].foreground);
    EXPECT_EQ(cells[5][0].foreground, cells[2][0].foreground);
    // While the operator has not yet pressed a key, the labels are already in the file.
    EXPECT_TRUE(waitsForAKey(session));
    std::string label = expectedLabel(LEE, false);
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), label + label + label);

    sendText(session, "q");
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
}

TEST_F(StopAtTerminal, NoKeyWaitUnlessBothStreamsAreTheTerminal) {
    const std::string report = "Path not found in module TAGSMITH at address 1F4E:0124";
    // Output redirected, the keyboard at the terminal: the report goes into the file.
    {
        TmuxSession session(command("report 76 0124 > out"), WIDTH, HEIGHT);
        ASSERT_TRUE(waitForExit(session));
        EXPECT_EQ(exitStatus(session), 0);
        expectSettingsAsFound();
        EXPECT_EQ(readFileBytes(folder / "out"),
                  "Before the failure\r\npartial\r\n" + report + "\r\n");
        EXPECT_EQ(capturePane(session).find(KEY_WAIT), std::string::npos);
    }
    // Input redirected, the screen at the terminal: the report shows there.
    {
        TmuxSession session(command("report 76 0124 < /dev/null"), WIDTH, HEIGHT);
        ASSERT_TRUE(waitForExit(session));
        EXPECT_EQ(exitStatus(session), 0);
        expectSettingsAsFound();
        std::vector<std::string> lines = paneRows(session);
        EXPECT_EQ(lines[2], report);
        EXPECT_EQ(capturePane(session).find(KEY_WAIT), std::string::npos);
    }
}

TEST_F(StopAtTerminal, BreakFollowsTheTypedTextThenTheKeyWait) {
    TmuxSession session(command("answer"), WIDTH, HEIGHT, SHORT_PAUSE);
    ASSERT_TRUE(waitForText(session, "Name :"));
    sendText(session, "abc");
    ASSERT_TRUE(waitForText(session, "Name : abc"));
    sendKeys(session, {"C-c"});
    ASSERT_TRUE(waitForText(session, KEY_WAIT));
    EXPECT_TRUE(waitsForAKey(session));

    std::vector<std::string> lines = paneRows(session);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], "Name : abc*Break*");
    EXPECT_EQ(lines[1], KEY_WAIT);

    sendKeys(session, {"Enter"});
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectSettingsAsFound();
    EXPECT_EQ(capturePane(session).find("Got "), std::string::npos);
}

TEST_F(StopAtTerminal, TerminationDuringTheKeyWaitEndsByTheSignalWithOneReport) {
    TmuxSession session(command("report 57 0174"), WIDTH, HEIGHT);
    ASSERT_TRUE(waitForText(session, KEY_WAIT));
    pid_t pid = std::stoi(readFileBytes(folder / "pid"));
    ASSERT_EQ(kill(pid, SIGTERM), 0);

    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 128 + SIGTERM);
    expectSettingsAsFound();
    std::string pane = capturePane(session);
    EXPECT_EQ(countOf(pane, "Device I/O error in module TAGSMITH at address 1F4E:0174"), 1U)
        << pane;
    EXPECT_EQ(countOf(pane, KEY_WAIT), 1U) << pane;
}

} // namespace
