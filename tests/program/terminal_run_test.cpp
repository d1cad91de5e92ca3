// The whole program on a real terminal (tmux): what the operator sees, in its colours,
// and the terminal left exactly as it was found.

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "support/file_bytes.hpp"
#include "support/key_wait.hpp"
#include "support/process_state.hpp"
#include "support/sample_users.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/users_dat.hpp"

namespace {

// Terminal colour numbers of the program's colours (red and blue exchanged, bright + 8).
constexpr int LIGHT_BLUE = 12;
constexpr int LIGHT_GREEN = 10;
constexpr int LIGHT_CYAN = 14;
constexpr int LIGHT_RED = 9;
constexpr int LIGHT_MAGENTA = 13;
constexpr int BRIGHT_WHITE = 15;

struct TerminalRun : ::testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    }

    // The program in `folder` under its process id (written to "pid"), with the terminal
    // settings written before and after it.
    std::string command(const std::string& binary = TAGSMITH_BINARY) const {
        return "cd '" + folder.path + "' && stty -g > stty.before && " +
               withProcessIdIn("pid", "'" + binary + "'") +
               "; status=$?; stty -g > stty.after; (exit $status)";
    }

    void pressKeyAtTheKeyWait(const TmuxSession& session, const std::string& keyName) {
        ASSERT_TRUE(waitsForAKey(session, folder / "pid")) << capturePane(session);
        sendKeys(session, {keyName});
    }

    void expectTerminalRestored() {
        EXPECT_EQ(readFileBytes(folder / "stty.before"), readFileBytes(folder / "stty.after"));
    }
};

// The text of one row of cells, trailing blanks dropped.
std::string rowText(const std::vector<PaneCell>& row) {
    std::string text;
    for (const PaneCell& cell : row) {
        text += cell.glyph;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The colour of every character up to `length`; blanks show no foreground in a capture.
void expectRowColour(const std::vector<PaneCell>& row, int colour, std::size_t length) {
    for (std::size_t column = 0; column < length; ++column) {
        if (row[column].glyph != " ") {
            EXPECT_EQ(row[column].foreground, colour) << "column " << column + 1;
        }
    }
}

void answer(const TmuxSession& session, const std::string& text) {
    sendText(session, text);
    sendKeys(session, {"Enter"});
}

TEST_F(TerminalRun, DialogueInItsColoursThenOnlyTheSummary) {
    writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE, LEE, LEE}));
    TmuxSession session(command(), 80, 25);

    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    sendText(session, "data");
    ASSERT_TRUE(waitForText(session, ": data"));
    auto cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[0]), "- TAGSMITH - by Vornaby");
    expectRowColour(cells[0], LIGHT_MAGENTA, 23);
    EXPECT_EQ(rowText(cells[1]), "");
    EXPECT_EQ(rowText(cells[2]), "");
    EXPECT_EQ(rowText(cells[3]), "Path to USERS.DAT (i.e. c:\\bbs\\data) : data");
    expectRowColour(cells[3], LIGHT_GREEN, 44); // the answer in the prompt's colour
    sendKeys(session, {"Enter"});

    ASSERT_TRUE(waitForText(session, "output file :"));
    answer(session, "labels.txt");
    ASSERT_TRUE(waitForText(session, "<y or n> :"));
    cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[5]), "Path and filename of output file : labels.txt");
    expectRowColour(cells[5], LIGHT_BLUE, 46);
    EXPECT_EQ(rowText(cells[7]), "Would you like the +4 zip code? <y or n> :");
    expectRowColour(cells[7], LIGHT_CYAN, 42);
    answer(session, "y");

    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[0]), " 3 Records processed!");
    expectRowColour(cells[0], LIGHT_BLUE, 21);
    EXPECT_EQ(rowText(cells[1]), "");
    EXPECT_EQ(rowText(cells[2]), "Thanks for using TAGSMITH, by Vornaby");
    expectRowColour(cells[2], LIGHT_BLUE, 37);
    for (int row = 3; row < 25; ++row) {
        EXPECT_EQ(rowText(cells[row]), "") << "row " << row + 1;
    }
    PaneCursor cursor = paneCursor(session);
    EXPECT_EQ(cursor.row, 11); // after the seven empty lines
    EXPECT_EQ(cursor.column, 1);
    EXPECT_TRUE(cursor.visible);
    expectTerminalRestored();
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(LEE, true) + expectedLabel(LEE, true) + expectedLabel(LEE, true));
}

TEST_F(TerminalRun, FailingLabelFileReportsBelowTheProcessingLineAndWaitsForAKey) {
    ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
    TmuxSession session(command(), 80, 25);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answer(session, "data");
    ASSERT_TRUE(waitForText(session, "output file :"));
    answer(session, "out"); // a directory
    ASSERT_TRUE(waitForText(session, "<y or n> :"));
    answer(session, "n");

    ASSERT_TRUE(waitForText(session, "Hit any key to return to system"));
    auto cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[9]), "Processing USERS.DAT and writing output file");
    expectRowColour(cells[9], LIGHT_RED, 44);
    EXPECT_EQ(rowText(cells[10]), "");
    EXPECT_EQ(rowText(cells[11]), "");
    EXPECT_TRUE(rowText(cells[12]).starts_with(
        "Path/File access error in module TAGSMITH at address 1F4E:"))
        << rowText(cells[12]);
    EXPECT_EQ(rowText(cells[13]), "");
    EXPECT_EQ(rowText(cells[14]), "Hit any key to return to system");
    // The report takes the colour in force, that of the dots.
    expectRowColour(cells[12], BRIGHT_WHITE, 20);
    pressKeyAtTheKeyWait(session, "x");
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectTerminalRestored();
}

TEST_F(TerminalRun, BrightDotsThenTheReportOnTheLineBelowThem) {
    writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE, LEE, LEE, LEE, LEE}));
    // The fourth record read fails: three labels, three dots, then the report.
    // The fault build may shorten the key wait's pause; the test waits on its state anyway.
    TmuxSession session(command(TAGSMITH_FAULT_BINARY), 80, 25,
                        {"TAGSMITH_FAULT=read:4:EIO", "TAGSMITH_KEY_WAIT_PAUSE_MS=20"});
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answer(session, "data");
    ASSERT_TRUE(waitForText(session, "output file :"));
    answer(session, "labels.txt");
    ASSERT_TRUE(waitForText(session, "<y or n> :"));
    answer(session, "y");

    ASSERT_TRUE(waitForText(session, "Hit any key to return to system"));
    auto cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[11]), "...");
    expectRowColour(cells[11], BRIGHT_WHITE, 3);
    EXPECT_TRUE(rowText(cells[12]).starts_with("Device I/O error in module TAGSMITH at address"))
        << rowText(cells[12]);
    EXPECT_EQ(rowText(cells[14]), "Hit any key to return to system");
    pressKeyAtTheKeyWait(session, "Enter");
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectTerminalRestored();
    // The stop wrote out the buffer: the three labels are complete in the file.
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(LEE, true) + expectedLabel(LEE, true) + expectedLabel(LEE, true));
}

TEST_F(TerminalRun, BreakShowsRightAfterTheTypedText) {
    TmuxSession session(command(), 80, 25);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    sendText(session, "c:\\bb");
    sendKeys(session, {"C-c"});

    ASSERT_TRUE(waitForText(session, "Hit any key to return to system"));
    auto cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[3]), "Path to USERS.DAT (i.e. c:\\bbs\\data) : c:\\bb*Break*");
    // The key wait's own line end ends the break line.
    EXPECT_EQ(rowText(cells[4]), "Hit any key to return to system");
    pressKeyAtTheKeyWait(session, "Escape");
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    expectTerminalRestored();
    EXPECT_FALSE(fileExists(folder / "data/USERS.DAT"));
}

TEST_F(TerminalRun, LargerTerminalKeepsTheSameLayout) {
    TmuxSession session(command(), 120, 40);
    ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
    answer(session, "data");
    ASSERT_TRUE(waitForText(session, "output file :"));
    answer(session, "labels.txt");
    ASSERT_TRUE(waitForText(session, "<y or n> :"));
    answer(session, "");

    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 0);
    auto cells = capturePaneCells(session);
    EXPECT_EQ(rowText(cells[0]), " 0 Records processed!");
    EXPECT_EQ(paneCursor(session).row, 11);
    expectTerminalRestored();
}

} // namespace
