// The console on a real terminal (tmux): after a scripted sequence of operations the pane
// shows, cell for cell and colour for colour, what the screen model holds, the cursor
// stands hidden at the model's cursor, cells the program never wrote keep what the
// terminal showed, and at the end the terminal's settings are as they were found.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/own_group_tool.hpp"
#include "support/tmux.hpp"

namespace {

const std::string TOOL = std::string(TAGSMITH_TEST_BINARY_DIR) + "/screen_script_tool";

struct ModelDump {
    int width = 0;
    int height = 0;
    int row = 0;
    int column = 0;
    int processId = 0;
    std::string typedAhead; // hexadecimal
    std::vector<std::vector<Cell>> cells;
};

ModelDump readDump(const std::string& path) {
    std::istringstream in(readFileBytes(path));
    ModelDump dump;
    in >> dump.width >> dump.height >> dump.row >> dump.column >> dump.processId >> dump.typedAhead;
    for (int row = 0; row < dump.height; ++row) {
        std::string line;
        in >> line;
        std::vector<Cell> cells;
        for (std::size_t at = 0; at + 6 <= line.size(); at += 6) {
            auto hex = [&](std::size_t from, std::size_t length) {
                return static_cast<std::uint8_t>(
                    std::stoul(line.substr(at + from, length), nullptr, 16));
            };
            cells.push_back(Cell{hex(0, 2), hex(2, 2), hex(4, 1), line[at + 5] == '1'});
        }
        dump.cells.push_back(cells);
    }
    return dump;
}

bool waitForFile(const std::string& path) {
    return eventually([&] { return fileExists(path); }, std::chrono::seconds(20));
}

// The terminal colour number of a PC colour: red and blue exchanged, bright ones 8 to 15.
int terminalColour(int pcColour) {
    int low = pcColour & 7;
    int swapped = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
    return (pcColour & 8) + swapped;
}

// The glyphs the scripts use beyond printable ASCII.
std::string expectedGlyph(unsigned char character, bool utf8) {
    static const std::map<unsigned char, std::string> CP437 = {
        {0x01, "☺"}, {0xB0, "░"}, {0xBB, "╗"}, {0xC9, "╔"}, {0xCD, "═"}, {0xDB, "█"}};
    if (character >= 32 && character <= 126) {
        return std::string(1, static_cast<char>(character));
    }
    if (!utf8) {
        return "?";
    }
    auto glyph = CP437.find(character);
    return glyph != CP437.end() ? glyph->second : "(no test glyph)";
}

bool isTrimmed(const PaneCell& cell) {
    return cell.glyph == " " && cell.foreground == -1 && cell.background == -1 && !cell.blink;
}

// Compares every cell the model knows with the pane. Blank cells at the end of a pane row
// are not reported by tmux with their colours; there only the blank is compared.
void expectPaneShowsModel(const std::vector<std::vector<PaneCell>>& pane, const ModelDump& dump,
                          bool utf8) {
    std::vector<std::string> differences;
    for (int row = 0; row < dump.height; ++row) {
        int trimmedFrom = dump.width;
        while (trimmedFrom > 0 && isTrimmed(pane[row][trimmedFrom - 1])) {
            --trimmedFrom;
        }
        for (int column = 0; column < dump.width; ++column) {
            const Cell& wanted = dump.cells[row][column];
            const PaneCell& shown = pane[row][column];
            if (!wanted.known) {
                continue;
            }
            std::string glyph = expectedGlyph(wanted.character, utf8);
            bool same = shown.glyph == glyph;
            if (same && column < trimmedFrom) {
                same = shown.background == terminalColour(wanted.background & 7);
                if (glyph != " ") {
                    same = same && shown.foreground == terminalColour(wanted.foreground & 15) &&
                           shown.blink == (wanted.foreground >= 16);
                }
            }
            if (!same && differences.size() < 10) {
                std::ostringstream text;
                text << "row " << row + 1 << " column " << column + 1 << ": wanted '" << glyph
                     << "' " << terminalColour(wanted.foreground & 15) << "/"
                     << terminalColour(wanted.background & 7)
                     << (wanted.foreground >= 16 ? " blink" : "") << ", pane '" << shown.glyph
                     << "' " << shown.foreground << "/" << shown.background
                     << (shown.blink ? " blink" : "");
                differences.push_back(text.str());
            }
        }
    }
    for (const std::string& difference : differences) {
        ADD_FAILURE() << difference;
    }
}

std::string paneRow(const TmuxSession& session, int row) {
    return paneRows(session)[static_cast<std::size_t>(row - 1)];
}

class ScreenOnTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(ScreenOnTerminal, ThePaintScriptShowsTheModelCellForCell) {
    struct SizeCase {
        int width;
        int height;
        std::string locale;
    };
    const SizeCase cases[] = {{80, 25, "C.UTF-8"}, {100, 40, "C.UTF-8"}, {80, 25, "C"}};
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height) + " " +
                     test.locale);
        TmuxSession session("cd \"$TMUX_SESSION_FOLDER\" && stty -g > before && " + TOOL +
                                " paint dump; stty -g > after",
                            test.width, test.height, {"LC_ALL=" + test.locale});
        std::string dumpPath = session.folder + "/dump";
        ASSERT_TRUE(waitForFile(dumpPath)) << capturePane(session);
        ModelDump dump = readDump(dumpPath);
        ASSERT_EQ(dump.width, test.width);
        ASSERT_EQ(dump.height, test.height);
        expectPaneShowsModel(capturePaneCells(session), dump, test.locale != "C");
        PaneCursor cursor = paneCursor(session);
        EXPECT_EQ(cursor.row, dump.row);
        EXPECT_EQ(cursor.column, dump.column);
        EXPECT_FALSE(cursor.visible);
        std::string shownWhileRunning = capturePane(session);

        sendKeys(session, {"Enter"});
        ASSERT_TRUE(waitForExit(session));
        EXPECT_EQ(exitStatus(session), 0);
        EXPECT_EQ(readFileBytes(session.folder + "/after"),
                  readFileBytes(session.folder + "/before"));
        cursor = paneCursor(session);
        EXPECT_TRUE(cursor.visible);
        EXPECT_EQ(cursor.row, dump.row);
        EXPECT_EQ(cursor.column, dump.column);
        EXPECT_EQ(capturePane(session), shownWhileRunning); // nothing cleared at the end
    }
}

TEST_F(ScreenOnTerminal, CellsNeverWrittenKeepWhatTheTerminalShowedAndTheBottomRowStays) {
    // The shell leaves "pre" on row 24 and the cursor on the bottom row after the marker:
    // the program starts one row up and scrolls the text area once at its first operation.
    TmuxSession session("cd \"$TMUX_SESSION_FOLDER\" && printf '\\033[2J\\033[24;1Hpre"
                        "\\033[25;1Hbottom marker' && " +
                            TOOL + " scroll dump",
                        80, 25, {"LC_ALL=C.UTF-8"});
    std::string dumpPath = session.folder + "/dump";
    ASSERT_TRUE(waitForFile(dumpPath)) << capturePane(session);
    ModelDump dump = readDump(dumpPath);
    expectPaneShowsModel(capturePaneCells(session), dump, true);
    // One scroll at the start and one for each of the 20 lines.
    EXPECT_EQ(paneRow(session, 3), "pre");
    EXPECT_FALSE(dump.cells[2][0].known);
    EXPECT_EQ(paneRow(session, 4), std::string(13, ' ') + "firstline 1");
    EXPECT_EQ(paneRow(session, 24), "last");
    EXPECT_EQ(paneRow(session, 25), "bottom marker");
    EXPECT_FALSE(dump.cells[24][0].known);
    PaneCursor cursor = paneCursor(session);
    EXPECT_EQ(cursor.row, 24);
    EXPECT_EQ(cursor.column, 5);
    sendKeys(session, {"Enter"});
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(paneRow(session, 25), "bottom marker");
}

TEST_F(ScreenOnTerminal, KeysTypedBeforeTheStartAreKeptInOrder) {
    // The tool starts once the file "go" is there, and the test makes it only when the
    // terminal has echoed the keys: they wait in its input before the tool takes it over.
    TmuxSession session("cd \"$TMUX_SESSION_FOLDER\" && until [ -e go ]; do sleep 0.01; done && " +
                            TOOL + " scroll dump",
                        80, 25, {"LC_ALL=C.UTF-8"});
    sendText(session, "ab");
    sendKeys(session, {"Left"}); // an escape sequence among them
    sendText(session, "c");
    ASSERT_TRUE(waitForText(session, "ab^[[Dc")) << capturePane(session);
    writeFileBytes(session.folder + "/go", "");
    std::string dumpPath = session.folder + "/dump";
    ASSERT_TRUE(waitForFile(dumpPath)) << capturePane(session);
    // "ab", ESC [ D, "c": none lost when raw mode began, none taken for the cursor report.
    EXPECT_EQ(readDump(dumpPath).typedAhead, "61621b5b4463");
    sendKeys(session, {"Enter"});
    ASSERT_TRUE(waitForExit(session));
}

// The settings of the pane's terminal, read from outside as `stty -g` gives them.
std::string sttyOf(const std::string& terminal) {
    std::string command = "stty -g < " + terminal;
    std::string settings;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            settings += buffer;
        }
        pclose(pipe);
    }
    return settings;
}

TEST_F(ScreenOnTerminal, AStopHandsTheTerminalBackAndAContinueTakesItAgain) {
    TmuxSession session("cd \"$TMUX_SESSION_FOLDER\" && tty > terminal && stty -g > before && " +
                            OWN_GROUP_TOOL + " " + TOOL + " scroll dump",
                        80, 25, {"LC_ALL=C.UTF-8"});
    std::string dumpPath = session.folder + "/dump";
    ASSERT_TRUE(waitForFile(dumpPath)) << capturePane(session);
    ModelDump dump = readDump(dumpPath);
    std::string terminal = readFileBytes(session.folder + "/terminal");
    terminal.erase(terminal.find_last_not_of('\n') + 1);
    std::string found = readFileBytes(session.folder + "/before");
    EXPECT_NE(sttyOf(terminal), found); // raw while the program runs
    EXPECT_FALSE(paneCursor(session).visible);

    kill(dump.processId, SIGTSTP);
    EXPECT_TRUE(eventually([&] { return sttyOf(terminal) == found; }));
    EXPECT_TRUE(eventually([&] { return paneCursor(session).visible; }));
    PaneCursor cursor = paneCursor(session);
    EXPECT_EQ(cursor.row, dump.row);
    EXPECT_EQ(cursor.column, dump.column);

    kill(dump.processId, SIGCONT);
    EXPECT_TRUE(eventually([&] { return !paneCursor(session).visible; }));
    EXPECT_NE(sttyOf(terminal), found);

    // A termination while it waits: the terminal handed back, then the end by the signal.
    kill(dump.processId, SIGTERM);
    ASSERT_TRUE(waitForExit(session));
    EXPECT_EQ(exitStatus(session), 128 + SIGTERM);
    EXPECT_EQ(sttyOf(terminal), found);
    EXPECT_TRUE(paneCursor(session).visible);
    EXPECT_EQ(paneRow(session, 25), "");
}

} // namespace
