// What the terminal receives, byte for byte: the view sends only what changed since the
// last operation, so a dot is one byte, a line end or a scroll costs the line end, and the
// cursor and colours are not set again where the terminal already has them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "console/line_entry.hpp"
#include "viewed_console.hpp"

namespace {

// Counts the allocations made while `counting` is on, to show what allocates nothing.
bool counting = false;
// Grows only in the operator new below. A test sets it to 0 before it turns `counting` on and
// reads it after turning that off, so what gtest and newBytes allocate stays out of the count.
long allocations = 0;

} // namespace

// Replaces the global operator new for the whole test program, so allocations inside the console
// code are counted too. The default array form calls this one and is counted with it.
void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a valid pointer even for size 0; hence at least 1 byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// Must pair with the malloc above. The sized form below is replaced as well, since the compiler
// may call either for the same memory.
void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// The dialogue's state before the dots: a cleared screen, the processing line, bright white.
void startDots(ViewedConsole& viewed) {
    Console& console = viewed.console;
    setForeground(console, 13);
    clearScreen(console);
    printLine(console, "Processing USERS.DAT and writing output file");
    printLine(console, "");
    setForeground(console, 15);
    // The first dot carries the change to colour 15 to the terminal, so the tests count from dot
    // 2, with the cursor on the dot's row at column 2.
    printItem(console, ".");
    // Drops the bytes of the preparation, so that the next newBytes gives only what the test
    // itself caused.
    newBytes(viewed);
}

// The 80th dot is one byte too: the line end is sent only with the dot that wraps.
TEST(ScreenView, ADotWhereTheCursorStandsIsOneByte) {
    ViewedConsole viewed(80, 25);
    startDots(viewed);
    for (int dot = 2; dot <= 80; ++dot) {
        printItem(viewed.console, ".");
        ASSERT_EQ(newBytes(viewed), ".") << "dot " << dot;
    }
}

TEST(ScreenView, ADotThatWrapsCostsTheLineEndAlsoWhenItScrolls) {
    ViewedConsole viewed(80, 25);
    startDots(viewed);
    // Row 3 holds the first dot; rows 3 to 24 fill, then every row end scrolls.
    for (int row = 3; row <= 40; ++row) {
        SCOPED_TRACE(row);
        for (int dot = row == 3 ? 2 : 1; dot <= 80; ++dot) {
            printItem(viewed.console, ".");
            ASSERT_EQ(newBytes(viewed), dot == 1 ? "\r\n." : ".") << "dot " << dot;
        }
    }
    // Leaving rows 3 to 23 only moves the cursor down. The scrolls come from leaving rows 24 to
    // 39, which makes 16.
    EXPECT_EQ(viewed.console.screen.scrolls, 40 - 24);
}

TEST(ScreenView, TwentyThousandDotsCostAtMostOnePointZeroFiveBytesEach) {
    for (int width : {80, 40, 132}) {
        SCOPED_TRACE(width);
        ViewedConsole viewed(width, 25);
        startDots(viewed);
        for (int dot = 2; dot <= 20000; ++dot) {
            printItem(viewed.console, ".");
        }
        // 19999, because startDots already sent the first dot. Width 40 is the tightest: 499 wraps
        // of 2 bytes add 998, which gives about 1.0499 bytes a dot. At width 80 it is about 1.025.
        EXPECT_LE(static_cast<double>(newBytes(viewed).size()) / 19999, 1.05);
    }
}

TEST(ScreenView, DotsAllocateNothingAndCostTheSameOnAHugeScreen) {
    ViewedConsole viewed(1000, 1000);
    startDots(viewed);
    allocations = 0;
    counting = true;
    for (int dot = 2; dot <= 5000; ++dot) {
        printItem(viewed.console, ".");
    }
    // Turned off before the checks, which build strings and would be counted.
    counting = false;
    EXPECT_EQ(allocations, 0);
    // Five rows of 1000 and the first line ends: the same bytes per dot as anywhere.
    EXPECT_EQ(newBytes(viewed), std::string(999, '.') + "\r\n" + std::string(1000, '.') + "\r\n" +
                                    std::string(1000, '.') + "\r\n" + std::string(1000, '.') +
                                    "\r\n" + std::string(1000, '.'));
}

TEST(ScreenView, ColoursAndCursorAreSetOnlyWhenTheyChange) {
    ViewedConsole viewed(80, 25);
    Console& console = viewed.console;
    startDots(viewed);
    setForeground(console, 12);
    EXPECT_EQ(newBytes(viewed), "") << "a colour alone changes no cell";
    printItem(console, "ab");
    // The colour goes out with the first text written in it, and the "c" that follows needs no
    // colour bytes.
    EXPECT_EQ(newBytes(viewed), "\x1b[0;91;40mab");
    printItem(console, "c");
    EXPECT_EQ(newBytes(viewed), "c");
    writeLineEnd(console);
    EXPECT_EQ(newBytes(viewed), "\r\n") << "the cursor follows the model's line end";
    printItem(console, "d");
    EXPECT_EQ(newBytes(viewed), "d");
    moveCursor(console, 10, 5);
    // Unlike a colour, a cursor move is sent at once, even with no text after it; the same move
    // again sends nothing.
    EXPECT_EQ(newBytes(viewed), "\x1b[10;5H");
    moveCursor(console, 10, 5);
    EXPECT_EQ(newBytes(viewed), "");
}

TEST(ScreenView, AKeyWaitShowsTheCursorOnceAndHidesItOnce) {
    ViewedConsole viewed(80, 25);
    Console& console = viewed.console;
    startDots(viewed);
    showCursor(console, CursorShape::underline);
    EXPECT_EQ(newBytes(viewed), "\x1b[3 q\x1b[?25h");
    hideCursor(console);
    EXPECT_EQ(newBytes(viewed), "\x1b[?25l");
    showCursor(console, CursorShape::underline);
    EXPECT_EQ(newBytes(viewed), "\x1b[?25h") << "the shape is kept";
    hideCursor(console);
    showCursor(console, CursorShape::block);
    // The new shape is sent between hiding and showing, so the cursor never appears in the old
    // one.
    EXPECT_EQ(newBytes(viewed), "\x1b[?25l\x1b[1 q\x1b[?25h");
}

TEST(ScreenView, APromptIsItsTextWithoutCursorMoves) {
    ViewedConsole viewed(80, 25);
    Console& console = viewed.console;
    setForeground(console, 13);
    clearScreen(console);
    printLine(console, "- TAGSMITH -");
    newBytes(viewed);
    setForeground(console, 10);
    printLine(console, "");
    beginLineEntry(console, "Path to USERS.DAT (i.e. c:\\bbs\\data) : ");
    // The empty line costs only its line end. The change to colour 10 waits for the prompt, the
    // first text that needs it.
    EXPECT_EQ(newBytes(viewed), "\r\n\x1b[0;92;40mPath to USERS.DAT (i.e. c:\\bbs\\data) : ");
}

TEST(ScreenView, TheScreenIsHandedBackFromTheStateAlone) {
    ViewedConsole viewed(80, 25);
    Console& console = viewed.console;
    startDots(viewed);
    showCursor(console, CursorShape::block);
    TerminalState state = terminalState(console.view, console.screen);
    // Leaving resets colours, scroll margins and cursor shape, and shows the cursor. Its position
    // comes after the margin reset because setting margins sends the cursor home.
    EXPECT_EQ(controlBytes(leavingText(state)), "\x1b[0m\x1b[r\x1b[3;2H\x1b[0 q\x1b[?25h");
    // Returning hides the cursor first, so its moves are not seen, and shows it last. Margins 1 to
    // 24 keep the bottom row out of the scrolling.
    EXPECT_EQ(controlBytes(returningText(state)),
              "\x1b[?25l\x1b[1;24r\x1b[3;2H\x1b[0;97;40m\x1b[1 q\x1b[?25h");
    hideCursor(console);
    EXPECT_EQ(controlBytes(returningText(terminalState(console.view, console.screen))),
              "\x1b[?25l\x1b[1;24r\x1b[3;2H\x1b[0;97;40m\x1b[1 q")
        << "a hidden cursor keeps its shape for when it is shown again";
    for (int dot = 2; dot <= 80; ++dot) {
        printItem(console, ".");
    }
    state = terminalState(console.view, console.screen);
    EXPECT_EQ(state.cursorRow, 3);
    // The model's column is 81 here, which the terminal does not have, so the state holds 80
    // instead.
    EXPECT_EQ(state.cursorColumn, 80) << "a full row shows the cursor on its last column";
}

} // namespace
