// Printing with standard output redirected: the bytes the stream receives, with CR LF line
// ends and the fit rule on its own column count, and failed writes that are ignored.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "support/file_bytes.hpp"
#include "support/run_error_of.hpp"
#include "support/temp_dir.hpp"

namespace {

// The bytes that `steps` send to a redirected standard output of a W-column console.
std::string streamBytes(const std::function<void(Console&)>& steps, int width = 80) {
    TempDir folder;
    std::string path = folder / "output";
    int output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The console writes to the file's descriptor, so the returned bytes are exactly what a caller
    // that redirects standard output would get.
    Console console = makeTestConsole(width, 25, false, output, -1);
    steps(console);
    close(output);
    return readFileBytes(path);
}

// One row of the table: `steps` runs on a fresh console whose column count starts at the row's
// beginning, and `bytes` is the whole output expected, not a part of it.
struct StreamCase {
    std::string name;
    std::function<void(Console&)> steps;
    std::string bytes;
};

TEST(RedirectedOutput, ReceivesTheTextsWithCrLfLineEndsAndNothingForColoursOrClears) {
    const std::string sixty(60, '-');
    // Exactly 20 characters, so that 60 before it fill an 80-column row and 61 overflow it by one.
    const std::string twenty = "twenty characters!!!";
    // Some steps capture the two strings above by reference, so the table must run inside this
    // function while they still exist.
    const StreamCase cases[] = {
        {"a short dialogue",
         [](Console& c) {
             setForeground(c, 13);
             clearScreen(c);
             printLine(c, "TAGSMITH");
             printLine(c, "");
             setForeground(c, 10);
             printItem(c, "...");
             printLine(c, "");
             // A number brings its own blanks, one in front and one behind, which is why the
             // expected text has " 42 " although no step prints a space.
             printNumber(c, 42);
             printLine(c, "Records processed!");
         },
         "TAGSMITH\r\n\r\n...\r\n 42 Records processed!\r\n"},
        {"81 dots: the 81st after a line end",
         [](Console& c) {
             for (int i = 0; i < 81; ++i) {
                 printItem(c, ".");
             }
         },
         std::string(80, '.') + "\r\n."},
        {"the 20-character item at columns 61 and 62",
         [&](Console& c) {
             printItem(c, sixty);
             printItem(c, twenty);
             // 60 + 20 = 80 still fits, and filling the last column sends no line end by itself:
             // the single CR LF expected here comes from this call. After it, 61 + 20 = 81 does
             // not fit, so the CR LF goes before the item.
             writeLineEnd(c);
             printItem(c, sixty + "-");
             printItem(c, twenty);
         },
         sixty + twenty + "\r\n" + sixty + "-\r\n" + twenty},
        {"an item longer than the row is sent whole",
         [](Console& c) {
             // At the start of a row no line end is sent first, since a fresh row would not make
             // the item fit either.
             printItem(c, std::string(100, 'w'));
             printItem(c, "x");
         },
         std::string(100, 'w') + "\r\nx"},
        {"writeAtCursor has no fit rule but counts its characters",
         [&](Console& c) {
             printItem(c, sixty + "-");
             // 61 + 20 = 81 characters go out unbroken; the next item finds the row overrun and
             // gets the CR LF.
             writeAtCursor(c, twenty);
             printItem(c, "y");
         },
         sixty + "-" + twenty + "\r\ny"},
        {"colour changes and clears do not reset the column",
         [&](Console& c) {
             printItem(c, sixty + "-");
             setForeground(c, 12);
             clearScreen(c);
             printItem(c, twenty);
         },
         sixty + "-\r\n" + twenty},
        {"moveCursor sends nothing",
         [](Console& c) {
             printItem(c, "a");
             moveCursor(c, 5, 5);
             printItem(c, "b");
         },
         "ab"},
        {"the bell is byte 7",
         [](Console& c) {
             printItem(c, "a");
             ringBell(c);
         },
         "a\a"},
        {"the width of the screen counts",
         [](Console& c) {
             printItem(c, "12345");
             printItem(c, "678");
         },
         "12345\r\n678"},
    };
    for (const StreamCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The width is chosen by the case's name, so renaming that case here or in the table alone
        // would run it at 80 columns. At 7, 5 + 3 = 8 does not fit; at 80 no line end would come.
        EXPECT_EQ(streamBytes(test.steps, test.name == "the width of the screen counts" ? 7 : 80),
                  test.bytes);
    }
}

TEST(RedirectedOutput, LeavesTheScreenModelAlone) {
    TempDir folder;
    int output = open((folder / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Console console = makeTestConsole(80, 25, false, output, -1);
    printLine(console, "text");
    clearScreen(console);
    close(output);
    EXPECT_EQ(console.screen.row, 1);
    EXPECT_EQ(console.screen.column, 1);
    EXPECT_FALSE(cellAt(console.screen, 1, 1).known);
    // Line entry still edits there.
    screenWriteAtCursor(console, "ab");
    // The cursor was still at row 1, column 1, so 'a' takes column 1 and 'b' column 2.
    EXPECT_EQ(cellAt(console.screen, 1, 2).character, 'b');
}

TEST(RedirectedOutput, FailedWritesAreIgnored) {
    // Opening this device succeeds, but each write to it fails with ENOSPC.
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full on this host";
    }
    Console console = makeTestConsole(80, 25, false, full, -1);
    EXPECT_EQ(describe(runErrorOf([&] {
                  printLine(console, "lost");
                  printNumber(console, 7);
                  writeAtCursor(console, "x");
                  ringBell(console);
              })),
              "none");
    // Counted from 1: the line end after "lost" returns to column 1, " 7 " leads to 4 and "x" to
    // 5; the bell takes no column.
    EXPECT_EQ(console.streamColumn, 5); // the column counts on: " 7 x"
    close(full);
}

TEST(RedirectedOutput, ColoursAbove31AreStillRefused) {
    Console console = makeTestConsole(80, 25, false, -1, -1);
    // 32 is the first value past the limit; it raises the error even though a valid colour would
    // send nothing to the stream.
    EXPECT_EQ(describe(runErrorOf([&] { setForeground(console, 32); })),
              describe(RunError{ILLEGAL_FUNCTION_CALL, ErrorPlace::consoleColour}));
}

} // namespace
