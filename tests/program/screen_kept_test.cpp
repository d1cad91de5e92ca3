// The screen stays the program's on a real terminal (tmux): answers typed before it
// started, a stop and a resume with other text written meanwhile, and window resizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/own_group_tool.hpp"
#include "support/process_state.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/users_dat.hpp"

namespace {

using namespace std::chrono_literals;

const UserFields ASH{"Ash Example", "X", "12 Mill Lane", "Brookfield WI", "53000-4321"};

// What the pane shows: every cell in its colours, and the cursor.
struct Picture {
    std::vector<std::vector<PaneCell>> cells;
    PaneCursor cursor;
};

bool sameCell(const PaneCell& one, const PaneCell& other) {
    return one.glyph == other.glyph && one.foreground == other.foreground &&
           one.background == other.background && one.blink == other.blink;
}

bool samePicture(const Picture& one, const Picture& other) {
    if (one.cells.size() != other.cells.size()) {
        return false;
    }
    for (std::size_t row = 0; row < one.cells.size(); ++row) {
        if (!std::equal(one.cells[row].begin(), one.cells[row].end(), other.cells[row].begin(),
                        other.cells[row].end(), sameCell)) {
            return false;
        }
    }
    // Where a hidden cursor stands is not part of the picture.
    return one.cursor.visible == other.cursor.visible &&
           (!one.cursor.visible ||
            (one.cursor.row == other.cursor.row && one.cursor.column == other.cursor.column));
}

Picture pictureOf(const TmuxSession& session, int width, int height) {
    return {parsePaneCells(capturePaneWithColours(session), width, height), paneCursor(session)};
}

// The top left `width` by `height` of a picture, the cursor hidden where it lies outside.
Picture cutTo(Picture picture, int width, int height) {
    picture.cells.resize(static_cast<std::size_t>(height));
    for (auto& row : picture.cells) {
        row.resize(static_cast<std::size_t>(width));
    }
    if (picture.cursor.row > height || picture.cursor.column > width) {
        picture.cursor.visible = false;
    }
    return picture;
}

std::string textOf(const Picture& picture) {
    std::string text;
    for (const auto& row : picture.cells) {
        for (const PaneCell& cell : row) {
            text += cell.glyph;
        }
        text += "\n";
    }
    return text + "cursor " + std::to_string(picture.cursor.row) + "," +
           std::to_string(picture.cursor.column) + (picture.cursor.visible ? " shown" : " hidden");
}

// Waits until the pane, at `width` by `height`, shows `wanted`.
bool waitForPicture(const TmuxSession& session, const Picture& wanted, int width, int height) {
    return eventually([&] { return samePicture(pictureOf(session, width, height), wanted); });
}

// The terminal that `program` reads its keys from.
std::string terminalOf(pid_t program) {
    std::string terminal(256, '\0');
    std::string link = "/proc/" + std::to_string(program) + "/fd/0";
    ssize_t length = readlink(link.c_str(), terminal.data(), terminal.size());
    terminal.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    return terminal;
}

// Waits until the terminal of `program` has the size: tmux resizes it a moment after it
// was told to.
bool waitForTerminalSize(pid_t program, int width, int height) {
    int fd = open(terminalOf(program).c_str(), O_RDONLY | O_NOCTTY);
    bool sized = fd >= 0 && eventually([&] {
                     winsize size{};
                     return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col == width &&
                            size.ws_row == height;
                 });
    if (fd >= 0) {
        close(fd);
    }
    return sized;
}

// Writes to the terminal of `program` as another program would: text in other colours,
// elsewhere, with the cursor shown in another shape.
void scribbleOnTheTerminalOf(pid_t program) {
    int fd = open(terminalOf(program).c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::string text = "\x1b[44;33m\x1b[2J\x1b[3;5HSCRIBBLE\r\n$ ls\r\nmore text\x1b[2 q";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

struct ScreenKept : ::testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
        writeFileBytes(folder / "data/USERS.DAT", usersDat({ASH, ASH}));
    }

    // The program in `folder` under its process id (written to "pid"), once the file "go"
    // is there: until then the terminal keeps its own settings and what is typed.
    std::string command() const {
        return "cd '" + folder.path + "' && " +
               withProcessIdIn("pid", "'" + OWN_GROUP_TOOL + "' '" TAGSMITH_BINARY "'");
    }

    pid_t programId() const { return waitForProcessId(folder / "pid"); }

    // At the second question, part of its answer typed.
    void answerUpToTheSecondQuestion(const TmuxSession& session,
                                     const std::string& userDirectory = "data") {
        ASSERT_TRUE(waitForText(session, "Path to USERS.DAT"));
        sendText(session, userDirectory);
        sendKeys(session, {"Enter"});
        ASSERT_TRUE(waitForText(session, "output file :"));
        sendText(session, "lab");
        ASSERT_TRUE(waitForText(session, ": lab"));
    }

    void finishTheAnswers(const TmuxSession& session) {
        sendText(session, "els.txt");
        sendKeys(session, {"Enter"});
        ASSERT_TRUE(waitForText(session, "<y or n> :"));
        sendText(session, "y");
        sendKeys(session, {"Enter"});
    }

    // The summary, exactly as a run without stops or resizes ends.
    void expectTheSummaryOf(const TmuxSession& session, long users) {
        ASSERT_TRUE(waitForExit(session, 60s)) << capturePane(session);
        EXPECT_EQ(exitStatus(session), 0);
        std::vector<std::string> rows = paneRows(session);
        EXPECT_EQ(rows[0], " " + std::to_string(users) + " Records processed!");
        EXPECT_EQ(rows[2], "Thanks for using TAGSMITH, by Vornaby");
        for (std::size_t row = 3; row < rows.size(); ++row) {
            EXPECT_EQ(rows[row], "") << "row " << row + 1;
        }
        EXPECT_EQ(paneCursor(session).row, 11);
    }

    std::string commandAfterGo() const {
        return "cd '" + folder.path + "' && while [ ! -e go ]; do sleep 0.01; done && " +
               withProcessIdIn("pid", "'" TAGSMITH_BINARY "'");
    }
};

TEST_F(ScreenKept, AnswersTypedBeforeTheStartAreTheThreeAnswers) {
    TmuxSession session(commandAfterGo(), 80, 25);
    for (const char* text : {"data", "labels.txt", "y"}) {
        sendText(session, text);
        sendKeys(session, {"Enter"});
    }
    // The terminal's own echo shows that it holds all three lines.
    ASSERT_TRUE(eventually([&] { return paneRows(session)[2] == "y"; })) << capturePane(session);
    writeFileBytes(folder / "go", "");

    ASSERT_TRUE(waitForExit(session)) << capturePane(session);
    EXPECT_EQ(exitStatus(session), 0);
    EXPECT_EQ(paneRows(session)[0], " 2 Records processed!") << capturePane(session);
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(ASH, true) + expectedLabel(ASH, true));
}

TEST_F(ScreenKept, AResumeShowsThePictureFromBeforeTheStop) {
    TmuxSession session(command(), 80, 25);
    answerUpToTheSecondQuestion(session);
    Picture before = pictureOf(session, 80, 25);
    pid_t program = programId();
    ASSERT_GT(program, 0);

    kill(program, SIGTSTP);
    ASSERT_TRUE(waitUntilStoppedByState(program));
    scribbleOnTheTerminalOf(program);
    ASSERT_TRUE(waitForText(session, "SCRIBBLE"));
    kill(program, SIGCONT);

    EXPECT_TRUE(waitForPicture(session, before, 80, 25))
        << textOf(pictureOf(session, 80, 25)) << "\nwanted:\n"
        << textOf(before);
    finishTheAnswers(session);
    expectTheSummaryOf(session, 2);
}

TEST_F(ScreenKept, AResizeAtAPromptIsCutToTheWindowThenWholeAgain) {
    TmuxSession session(command(), 80, 25);
    answerUpToTheSecondQuestion(session);
    Picture before = pictureOf(session, 80, 25);

    resizeWindow(session, 40, 10);
    EXPECT_TRUE(waitForPicture(session, cutTo(before, 40, 10), 40, 10))
        << textOf(pictureOf(session, 40, 10));
    resizeWindow(session, 30, 30);
    EXPECT_TRUE(waitForPicture(session, cutTo(before, 30, 25), 30, 25))
        << textOf(pictureOf(session, 30, 25));
    resizeWindow(session, 80, 25);
    EXPECT_TRUE(waitForPicture(session, before, 80, 25)) << textOf(pictureOf(session, 80, 25));
    finishTheAnswers(session);
    expectTheSummaryOf(session, 2);
}

// The label file a FIFO that the test reads: the run goes on only as far as the test lets
// it, so that each resize meets it among the dots.
struct HeldLabels {
    int fd;
    std::string read;

    // Reads at least `count` more label bytes, as they come; false at the end.
    bool let(std::size_t count) {
        for (std::size_t wanted = read.size() + count; read.size() < wanted;) {
            pollfd request{fd, POLLIN, 0};
            if (poll(&request, 1, 20000) != 1) {
                return false;
            }
            char buffer[65536];
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            read.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    void drain() {
        while (let(1)) {
        }
    }
};

void expectOnlyDots(const Picture& shown) {
    for (const auto& row : shown.cells) {
        for (const PaneCell& cell : row) {
            ASSERT_TRUE(cell.glyph == "." || cell.glyph == " ") << textOf(shown);
        }
    }
}

TEST_F(ScreenKept, ResizesDuringTheDotsKeepThemOffTheBottomRow) {
    ASSERT_EQ(mkfifo((folder / "labels.txt").c_str(), 0600), 0);
    HeldLabels labels{open((folder / "labels.txt").c_str(), O_RDONLY | O_NONBLOCK), ""};
    ASSERT_GE(labels.fd, 0);
    TmuxSession session(command(), 80, 25);
    answerUpToTheSecondQuestion(session, sharedManyUsers());
    finishTheAnswers(session);
    const std::size_t label = expectedLabel(SHARED_USER, true).size();
    // Dots on every text row.
    ASSERT_TRUE(eventually(
        [&] { return labels.let(100 * label) && paneRows(session)[0].starts_with("."); }, 20s))
        << capturePane(session);

    for (auto [width, height] : {std::pair{40, 10}, std::pair{100, 40}, std::pair{80, 25}}) {
        resizeWindow(session, width, height);
        ASSERT_TRUE(waitForTerminalSize(programId(), width, height));
        // Far more than the pipe and the label buffer hold: the run passes labels.
        ASSERT_TRUE(labels.let(4000 * label));
        // Dots again on the last text row that the window shows, none on the bottom row.
        std::size_t lastRow = static_cast<std::size_t>(std::min(height, 24));
        ASSERT_TRUE(eventually([&] { return paneRows(session)[lastRow - 1].starts_with("."); }))
            << width << "x" << height << "\n"

            << textOf(pictureOf(session, width, height));
        Picture shown = pictureOf(session, std::min(width, 80), std::min(height, 25));
        expectOnlyDots(shown);
        if (height >= 25) {
            for (const PaneCell& cell : shown.cells[24]) {
                EXPECT_EQ(cell.glyph, " ") << textOf(shown);
            }
        }
    }
    labels.drain();
    close(labels.fd);
    expectTheSummaryOf(session, SHARED_USERS);
    EXPECT_EQ(labels.read, repeatedLabels(SHARED_USER, true, SHARED_USERS));
}

} // namespace
