// Line entry on a real terminal (tmux) with real keys: what the operator sees while typing
// and editing, the cursor shapes of the two modes, the function-key line and the break.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/hex.hpp"
#include "support/key_wait.hpp"
#include "support/process_state.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"

namespace {

const std::string TOOL = std::string(TAGSMITH_TEST_BINARY_DIR) + "/line_entry_tool";
// The test build's tools may shorten the key wait's pause; the tests wait on the tool's
// state all the same.
const std::vector<std::string> SHORT_PAUSE = {"TAGSMITH_KEY_WAIT_PAUSE_MS=20"};

struct TerminalEntry : ::testing::Test {
    TempDir folder;
    std::optional<TmuxSession> session;
    std::string recordPath;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    // The tool taking one answer per prompt; the first prompt is on the screen after it.
    void start(const std::vector<std::string>& prompts) {
        recordPath = folder / "record";
        std::string command = "'" + TOOL + "' '" + recordPath + "'";
        for (const std::string& prompt : prompts) {
            command += " '" + prompt + "'";
        }
        session.emplace(withProcessIdIn(folder / "pid", command), 80, 25, SHORT_PAUSE);
        const std::string& first = prompts.front();
        ASSERT_TRUE(waitForText(*session, first.substr(0, first.find_last_not_of(' ') + 1)));
    }

    std::string record() const { return readFileBytes(recordPath); }

    // Everything the program writes to the terminal from now on goes into `path` as well.
    void captureOutput(const std::string& path) const {
        std::string command =
            "tmux -S '" + session->socket + "' pipe-pane -O 'cat >> " + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    bool waitForRow(std::size_t row, const std::string& text) const {
        return eventually([&] { return paneRows(*session)[row - 1] == text; });
    }

    bool waitForRecord(const std::string& text) const {
        return eventually([&] { return fileExists(recordPath) && record() == text; });
    }
};

TEST_F(TerminalEntry, TypingPastTheEdgeWrapsAndEditingGoesBackAcrossTheRow) {
    start({"Name : "});
    std::string typed;
    for (int index = 0; index < 80; ++index) {
        typed += static_cast<char>('0' + index % 10);
    }
    sendText(*session, typed);
    ASSERT_TRUE(waitForRow(2, "3456789"));
    std::vector<std::string> rows = paneRows(*session);
    EXPECT_EQ(rows[0], "Name : " + typed.substr(0, 73));
    EXPECT_EQ(rows[1], typed.substr(73));
    PaneCursor cursor = paneCursor(*session);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 8);

    // Eight to the left: the last column of the first row. Overwrite across the boundary.
    sendKeys(*session, {"Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left"});
    sendText(*session, "AB");
    ASSERT_TRUE(waitForRow(2, "B456789"));
    rows = paneRows(*session);
    EXPECT_EQ(rows[0].substr(79), "A");
    EXPECT_EQ(rows[1], "B456789");
    cursor = paneCursor(*session);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 2);

    // Backspace twice from there: the tail moves back onto the first row.
    sendKeys(*session, {"BSpace", "BSpace"});
    std::string answer = typed.substr(0, 72) + typed.substr(74);
    ASSERT_TRUE(waitForRow(2, answer.substr(73)));
    EXPECT_EQ(paneRows(*session)[0], "Name : " + answer.substr(0, 73));
    cursor = paneCursor(*session);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 80);
    sendKeys(*session, {"Enter"});
    ASSERT_TRUE(waitForRecord(hexOf(answer) + "\n"));
    ASSERT_TRUE(waitForExit(*session));
    EXPECT_EQ(exitStatus(*session), 0);
}

// The last cursor shape the program set in `output`: 'u' underline, 'b' block, 0 none.
char lastCursorShape(const std::string& output) {
    static const std::regex SHAPE("\x1b\\[([0-6]) q");
    char shape = 0;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), SHAPE);
         match != std::sregex_iterator(); ++match) {
        int number = std::stoi((*match)[1]);
        shape = number == 1 || number == 2 ? 'b' : number == 3 || number == 4 ? 'u' : '?';
    }
    return shape;
}

TEST_F(TerminalEntry, InsertModeShowsABlockCursorAndTheMovesEndIt) {
    start({"> "});
    std::string output = session->folder + "/output";
    captureOutput(output);
    sendText(*session, "abc");
    sendKeys(*session, {"Home", "IC"});
    sendText(*session, "X");
    ASSERT_TRUE(waitForText(*session, "> Xabc"));
    EXPECT_TRUE(eventually([&] { return lastCursorShape(readFileBytes(output)) == 'b'; }));
    EXPECT_TRUE(paneCursor(*session).visible);

    sendKeys(*session, {"End"});
    sendText(*session, "d");
    ASSERT_TRUE(waitForText(*session, "> Xabcd"));
    EXPECT_TRUE(eventually([&] { return lastCursorShape(readFileBytes(output)) == 'u'; }));
    sendKeys(*session, {"Enter"});
    ASSERT_TRUE(waitForRecord(hexOf("Xabcd") + "\n"));
}

TEST_F(TerminalEntry, CtrlTShowsTheFunctionKeyNumbersOnTheBottomRow) {
    start({"> "});
    sendText(*session, "ab");
    sendKeys(*session, {"C-t"});
    const std::string numbers = "1       2       3       4       5       6       7       8       "
                                "9       10";
    ASSERT_TRUE(waitForText(*session, numbers));
    EXPECT_EQ(paneRows(*session)[24], numbers);
    PaneCursor cursor = paneCursor(*session);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 5);

    sendKeys(*session, {"C-t"});
    sendText(*session, "c");
    ASSERT_TRUE(waitForText(*session, "> abc"));
    EXPECT_EQ(paneRows(*session)[24], "");
    sendKeys(*session, {"Enter"});
    ASSERT_TRUE(waitForRecord(hexOf("abc") + "\n"));
}

TEST_F(TerminalEntry, CtrlCShowsBreakRightAfterTheTypedText) {
    start({"Path : ", "never asked : "});
    sendText(*session, "dat");
    sendKeys(*session, {"Left", "Left", "C-c"});
    ASSERT_TRUE(waitForText(*session, "Path : dat*Break*"));
    ASSERT_TRUE(waitForText(*session, "Hit any key"));
    ASSERT_TRUE(waitsForAKey(*session, folder / "pid"));
    sendText(*session, "x");
    ASSERT_TRUE(waitForExit(*session));
    EXPECT_EQ(exitStatus(*session), 0);
    EXPECT_EQ(record(), "break\n");
    EXPECT_EQ(capturePane(*session).find("never asked"), std::string::npos);
}

TEST_F(TerminalEntry, WithOutputRedirectedTheTerminalShowsOnlyTheEditedLine) {
    recordPath = folder / "record";
    std::string output = folder / "output";
    session.emplace("'" + TOOL + "' '" + recordPath + "' 'P : ' 'Q : ' > '" + output + "'", 80, 25);
    // The prompt is written once the terminal is taken over.
    EXPECT_TRUE(eventually([&] { return fileExists(output) && readFileBytes(output) == "P : "; }));
    ASSERT_EQ(readFileBytes(output), "P : ");
    sendText(*session, "abc");
    ASSERT_TRUE(waitForRow(1, "abc"));
    sendKeys(*session, {"Up", "Home"});
    sendText(*session, "X");
    sendKeys(*session, {"Enter"});
    ASSERT_TRUE(waitForRecord(hexOf("Xbc") + "\n"));
    sendText(*session, "y");
    sendKeys(*session, {"Enter"});
    ASSERT_TRUE(waitForExit(*session));
    EXPECT_EQ(paneRows(*session)[0], "Xbc");
    EXPECT_EQ(paneRows(*session)[1], "y");
    EXPECT_EQ(readFileBytes(output), "P : \aXbc\r\nQ : y\r\n");
}

} // namespace
