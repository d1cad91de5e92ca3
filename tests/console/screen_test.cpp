// The screen model through the console operations of a console that no terminal shows:
// wrapping, the fit rule of print items, scrolling of the text area, clearing, colours.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "support/run_error_of.hpp"

namespace {

// Builds the console these tests drive. It passes -1 where other tests pass pipe ends and gets no
// view, so the console operations can be judged only by what they leave in `console.screen`.
Console modelConsole(int width = 80, int height = 25) {
    return makeTestConsole(width, height, true, -1, -1);
}

// The characters of a row, unknown cells as '~', without trailing blanks.
std::string rowText(const Screen& screen, int row) {
    // Rows and columns count from 1, as in cellAt.
    std::string text;
    for (int column = 1; column <= screen.width; ++column) {
        const Cell& cell = cellAt(screen, row, column);
        text += cell.known ? static_cast<char>(cell.character) : '~';
    }
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and "" comes back. Known blanks at the end are cut but '~' is not, so a blanked
    // row and an unknown one compare differently.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Prints each repeat as an item of its own, so the fit rule is applied anew every time. One
// printItem of the joined text would be moved or wrapped as a whole.
void printTimes(Console& console, std::string_view text, int times) {
    for (int i = 0; i < times; ++i) {
        printItem(console, text);
    }
}

// Rows 1 to `rows` hold "row 1", "row 2", ... and the cursor is at row `rows`, column 1.
void fillRows(Console& console, int rows) {
    clearScreen(console);
    for (int row = 1; row <= rows; ++row) {
        // Each printLine also ends its row: fillRows(c, 23) writes rows 1 to 23 and leaves the
        // cursor at row 24, column 1, the last text row of a 25-row screen, with nothing scrolled
        // yet.
        printLine(console, "row " + std::to_string(row));
    }
}

// One row of the table: `steps` runs on a fresh 80x25 console, then the cursor and the listed rows
// are compared. Rows that are not listed are not checked.
struct ModelCase {
    std::string name;
    std::function<void(Console&)> steps;
    int row;
    // The cursor column may be one more than the width: 81 on an 80-column screen means that the
    // row is full and the wrap is still to come.
    int column;
    std::vector<std::pair<int, std::string>> rows; // row number, its text
};

TEST(ScreenModel, WrappingAndTheFitRule) {
    const std::string eighty(80, '.');
    const std::string twenty = "twenty characters!!!";
    const ModelCase cases[] = {
        {"80 dots fill the row, the 81st goes to the next",
         [](Console& c) {
             clearScreen(c);
             // The 81st dot finds the cursor at column 81, so it goes to row 2, column 1 and
             // leaves the cursor at column 2.
             printTimes(c, ".", 81);
         },
         2,
         2,
         {{1, eighty}, {2, "."}}},
        {"80 dots leave the cursor past the last column",
         [](Console& c) {
             clearScreen(c);
             // Filling the last column does not wrap by itself; the wrap waits for the next
             // character. The cases with a line end after a full row depend on this.
             printTimes(c, ".", 80);
         },
         1,
         81,
         {{1, eighty}, {2, ""}}},
        {"a line end after the 80th dot leaves no empty row",
         [](Console& c) {
             clearScreen(c);
             printTimes(c, ".", 80);
             // The line end takes the place of the waiting wrap. If both took effect, "x" would
             // land on row 3 with an empty row above it.
             writeLineEnd(c);
             printItem(c, "x");
         },
         2,
         2,
         {{1, eighty}, {2, "x"}}},
        {"printLine of a full row leaves no empty row",
         [&](Console& c) {
             clearScreen(c);
             printLine(c, eighty);
             printItem(c, "x");
         },
         2,
         2,
         {{1, eighty}, {2, "x"}}},
        {"a 20-character item at column 61 stays on the row",
         [&](Console& c) {
             clearScreen(c);
             printItem(c, std::string(60, '-'));
             // 60 columns are used and 20 are left, so the item fits exactly and ends with the
             // cursor at column 81.
             printItem(c, twenty);
         },
         1,
         81,
         {{1, std::string(60, '-') + twenty}, {2, ""}}},
        {"the same item at column 62 goes to the next row",
         [&](Console& c) {
             clearScreen(c);
             printItem(c, std::string(61, '-'));
             // 61 + 20 = 81 is one column too many, so the whole item moves to row 2 instead of
             // being split, and the rest of row 1 stays blank.
             printItem(c, twenty);
         },
         2,
         21,
         {{1, std::string(61, '-')}, {2, twenty}}},
        {"printNumber counts its trailing blank",
         [](Console& c) {
             clearScreen(c);
             printItem(c, std::string(76, '-'));
             // The number fills columns 77 to 80. The next one, " 5 ", starts on row 2 and leaves
             // the cursor at column 4; rowText cuts its trailing blank, which is why the expected
             // text is " 5".
             printNumber(c, 42); // " 42 " needs 4 columns, 4 are left
             printNumber(c, 5);  // none left
         },
         2,
         4,
         {{1, std::string(76, '-') + " 42"}, {2, " 5"}}},
        {"an item longer than the row at column 1 wraps without a line end first",
         [](Console& c) {
             clearScreen(c);
             // At column 1 a line end could not make the item fit and would only waste a row, so
             // it is written at once and split 80 + 20.
             printItem(c, std::string(100, 'w'));
         },
         2,
         21,
         {{1, std::string(80, 'w')}, {2, std::string(20, 'w')}}},
        {"writeAtCursor wraps where printItem would move the item",
         [&](Console& c) {
             clearScreen(c);
             printItem(c, std::string(61, '-'));
             // There is no fit rule here: 19 characters fill columns 62 to 80 and the last "!"
             // goes to row 2.
             writeAtCursor(c, twenty);
         },
         2,
         2,
         {{1, std::string(61, '-') + twenty.substr(0, 19)}, {2, "!"}}},
        {"an empty printItem on a full row changes nothing",
         [&](Console& c) {
             clearScreen(c);
             printItem(c, eighty);
             printItem(c, "");
         },
         1,
         81,
         {{1, eighty}, {2, ""}}},
        {"an empty printLine only ends the line",
         [](Console& c) {
             clearScreen(c);
             printItem(c, "ab");
             printLine(c, "");
             printLine(c, "");
         },
         3,
         1,
         {{1, "ab"}, {2, ""}, {3, ""}}},
        {"moveCursor changes nothing on the screen",
         [](Console& c) {
             clearScreen(c);
             printItem(c, "abc");
             moveCursor(c, 10, 80);
             printItem(c, "z");
         },
         10,
         81,
         {{1, "abc"}, {10, std::string(79, ' ') + "z"}}},
        {"a line end on the last text row scrolls rows 1 to 24, row 25 stays",
         [](Console& c) {
             fillRows(c, 23); // cursor at row 24
             printItem(c, "row 24");
             writeLineEnd(c);
         },
         24,
         1,
         {{1, "row 2"}, {22, "row 23"}, {23, "row 24"}, {24, ""}, {25, ""}}},
        {"wrapping on the last text row scrolls too",
         [](Console& c) {
             fillRows(c, 23);
             // The cursor is at column 1 of row 24, so no line end comes first. 80 letters fill
             // row 24, the wrap scrolls them up to row 23, and the other 5 leave the cursor at
             // column 6.
             printItem(c, std::string(85, 'w'));
         },
         24,
         6,
         {{1, "row 2"}, {23, std::string(80, 'w')}, {24, "wwwww"}, {25, ""}}},
        {"dots past the bottom scroll the rows away one by one",
         [](Console& c) {
             fillRows(c, 23);
             // 240 dots fill three rows from row 24 on. Only the 81st and the 161st dot scroll,
             // since the third full row still waits for its wrap; two scrolls bring "row 3" to row
             // 1.
             printTimes(c, ".", 80 * 3);
         },
         24,
         81,
         {{1, "row 3"},
          {21, "row 23"},
          {22, std::string(80, '.')},
          {24, std::string(80, '.')},
          {25, ""}}},
    };
    for (const ModelCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new console for each case keeps text, colours and scroll counts of one case out of the
        // next.
        Console console = modelConsole();
        test.steps(console);
        EXPECT_EQ(console.screen.row, test.row);
        EXPECT_EQ(console.screen.column, test.column);
        for (const auto& [row, text] : test.rows) {
            EXPECT_EQ(rowText(console.screen, row), text) << "row " << row;
        }
    }
}

// Three colours tell the sources of the cells apart: 13 from the clear, 10 from the text, 9
// current at the scroll. The text is put on row 2 because the scroll drops row 1 and moves row 2
// into its place.
TEST(ScreenModel, ScrolledRowsKeepTheirColoursAndTheNewRowTakesTheCurrentOnes) {
    Console console = modelConsole();
    setForeground(console, 13);
    clearScreen(console);
    moveCursor(console, 2, 1);
    setForeground(console, 10);
    printItem(console, "green");
    moveCursor(console, 24, 1);
    setForeground(console, 9);
    writeLineEnd(console);
    const Screen& screen = console.screen;
    EXPECT_EQ(rowText(screen, 1), "green");
    EXPECT_EQ(cellAt(screen, 1, 1).foreground, 10);
    EXPECT_EQ(cellAt(screen, 1, 6).foreground, 13); // the blank after it, from the clear
    EXPECT_EQ(cellAt(screen, 24, 1).foreground, 9);
    EXPECT_EQ(cellAt(screen, 25, 1).foreground, 13); // the bottom row is not scrolled
    EXPECT_EQ(screen.scrolls, 1);
}

// "magenta" fills columns 1 to 7, so "!" is at column 8. The colour change touches neither the
// text before it nor the blanks of row 2, and the cell keeps 20 whole, with the blinking included.
TEST(ScreenModel, CellsKeepTheColoursTheyWereWrittenIn) {
    Console console = modelConsole();
    setForeground(console, 13);
    clearScreen(console);
    printItem(console, "magenta");
    setForeground(console, 20); // red, blinking
    printItem(console, "!");
    const Screen& screen = console.screen;
    EXPECT_EQ(cellAt(screen, 1, 1).foreground, 13);
    EXPECT_EQ(cellAt(screen, 1, 7).foreground, 13);
    EXPECT_EQ(cellAt(screen, 1, 8).foreground, 20);
    EXPECT_EQ(cellAt(screen, 1, 8).background, 0);
    EXPECT_EQ(cellAt(screen, 2, 1).foreground, 13);
}

TEST(ScreenModel, ClearingBlanksEveryCellInTheCurrentColours) {
    Console console = modelConsole();
    printItem(console, "before");
    setForeground(console, 13);
    clearScreen(console);
    const Screen& screen = console.screen;
    EXPECT_EQ(screen.row, 1);
    EXPECT_EQ(screen.column, 1);
    // Goes through all cells, the bottom row included, and uses ASSERT so that a failure stops at
    // the first bad cell instead of reporting up to 2000.
    for (const Cell& cell : screen.cells) {
        ASSERT_TRUE(cell.known);
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.foreground, 13);
        ASSERT_EQ(cell.background, 0);
    }
}

// Each field is 8 columns wide and only whole fields are drawn: 90 columns hold 11 fields (88
// columns), 20 hold 2, and 7 hold none, which leaves the row blank.
TEST(ScreenModel, TheFunctionKeyLineShowsAKeyNumberAtTheStartOfEachField) {
    struct LineCase {
        int width;
        std::string bottomRow;
    };
    const LineCase cases[] = {
        {80, "1       2       3       4       5       6       7       8       9       10"},
        {90, "1       2       3       4       5       6       7       8       9       10      11"},
        {20, "1       2"},
        {7, ""},
    };
    for (const LineCase& test : cases) {
        SCOPED_TRACE(test.width);
        Console console = modelConsole(test.width, 25);
        clearScreen(console);
        printItem(console, "abc");
        screenShowFunctionKeyLine(console, true);
        EXPECT_EQ(rowText(console.screen, 25), test.bottomRow);
        EXPECT_EQ(console.screen.row, 1); // the cursor stays
        EXPECT_EQ(console.screen.column, 4);
        clearScreen(console); // drawn afresh while on
        EXPECT_EQ(rowText(console.screen, 25), test.bottomRow);
        screenShowFunctionKeyLine(console, false);
        EXPECT_EQ(rowText(console.screen, 25), "");
    }
}

TEST(ScreenModel, ATakenOverScreenIsUnknownUntilWritten) {
    // The cursor starts at row 7, column 12, with foreground 7 and background 0, while the content
    // of the cells counts as unknown.
    Screen screen = makeScreen(80, 25, 7, 12);
    EXPECT_EQ(screen.row, 7);
    EXPECT_EQ(screen.column, 12);
    EXPECT_EQ(screen.foreground, 7);
    EXPECT_EQ(screen.background, 0);
    EXPECT_EQ(rowText(screen, 7), std::string(80, '~'));
    placeText(screen, "ab");
    // Only the two cells written, columns 12 and 13, become known: 11 unknown cells stay before
    // them and 67 after.
    EXPECT_EQ(rowText(screen, 7), std::string(11, '~') + "ab" + std::string(67, '~'));
}

TEST(ScreenModel, ACursorFoundOnTheBottomRowGoesUpAndScrollsOnceAtTheFirstOperation) {
    Console console = modelConsole();
    console.screen = makeScreen(80, 25, 25, 9);
    // A mark on row 24, the only known cell, shows later where the scroll moved that row.
    cellAt(console.screen, 24, 1) = Cell{'x', 7, 0, true};
    EXPECT_EQ(console.screen.row, 24);
    EXPECT_EQ(console.screen.column, 9);
    // Even a colour change, which writes no text, is an operation that sets off the pending
    // scroll. Until then the model already reports row 24 but has scrolled nothing.
    setForeground(console, 13);
    EXPECT_EQ(console.screen.scrolls, 1);
    EXPECT_EQ(rowText(console.screen, 23),
              std::string(80, 'x').substr(0, 1) + std::string(79, '~'));
    EXPECT_EQ(rowText(console.screen, 24), "");
    // The bottom row lies outside the scrolled area, so it stays unknown while the new row 24 is
    // known and blank.
    EXPECT_EQ(rowText(console.screen, 25), std::string(80, '~'));
    printItem(console, "ok");
    EXPECT_EQ(console.screen.scrolls, 1); // only once
    EXPECT_EQ(rowText(console.screen, 24), "        ok");
}

TEST(ScreenModel, ColoursAbove31AreRefusedWithError5) {
    Console console = modelConsole();
    // The order matters: 31 comes last, and the loop below expects a refused colour to leave
    // exactly that one in place.
    for (int colour : {0, 15, 16, 31}) {
        EXPECT_EQ(describe(runErrorOf([&] { setForeground(console, colour); })), "none");
        EXPECT_EQ(console.screen.foreground, colour);
    }
    for (int colour : {32, 255, -1}) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(describe(runErrorOf([&] { setForeground(console, colour); })),
                  describe(RunError{ILLEGAL_FUNCTION_CALL, ErrorPlace::consoleColour}));
        EXPECT_EQ(console.screen.foreground, 31);
    }
}

// The text area is the height less the bottom row, here row 1 alone, so every line end scrolls:
// once after "one" and once after "two".
TEST(ScreenModel, ATwoRowScreenHasOneTextRow) {
    Console console = modelConsole(10, 2);
    clearScreen(console);
    printLine(console, "one");
    printItem(console, "two");
    writeLineEnd(console);
    EXPECT_EQ(console.screen.row, 1);
    EXPECT_EQ(rowText(console.screen, 1), "");
    EXPECT_EQ(console.screen.scrolls, 2);
}

} // namespace
