// The line editor driven key by key on a screen model, and whole entries read from
// redirected input with the answers, prompts and bells written to redirected output.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "console/line_entry.hpp"
#include "failure/run_error.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

// Checks the line editor's text, edit position, insert mode, bells, screen cells and cursor.
// Editing tests turn a compact script into Key values and feed them one at a time to actOnKey,
// with a LineEntry from beginLineEntry carrying the state between keys. Whole-entry tests put
// bytes into an input file and let promptedLineEntry read until the entry ends by an answer or an
// exception. Typed characters may wait in entry.pending until a later key places them, so the
// fixture's run finishes with a neutral key before anything is compared. The fixture's Console and
// its two files are shared by all steps of a test, so bells and screen contents add up across
// several runs.
Key named(KeyName name) {
    return Key{name, 0};
}

// A key script: characters stand for themselves, <NAME> for a key without a character.
std::vector<Key> script(const std::string& text) {
    // Enter and the break key have no name here because they end an entry, while run expects every
    // scripted key to let it go on; tests pass those two to actOnKey directly.
    static const std::map<std::string, KeyName> NAMES{
        {"CJ", KeyName::ctrlEnter},
        {"BS", KeyName::backspace},
        {"DEL", KeyName::del},
        {"TAB", KeyName::tab},
        {"ESC", KeyName::escape},
        {"L", KeyName::left},
        {"R", KeyName::right},
        {"H", KeyName::home},
        {"E", KeyName::end},
        {"CL", KeyName::ctrlLeft},
        {"CR", KeyName::ctrlRight},
        {"CE", KeyName::ctrlEnd},
        {"CH", KeyName::ctrlHome},
        {"INS", KeyName::insert},
        {"CT", KeyName::ctrlT},
        {"UP", KeyName::up},
        {"DN", KeyName::down},
        {"CG", KeyName::ctrlG},
        {"PGUP", KeyName::pageUp},
        {"PGDN", KeyName::pageDown},
        {"CPGUP", KeyName::ctrlPageUp},
        {"CPGDN", KeyName::ctrlPageDown},
        {"STAB", KeyName::shiftTab},
        {"C2", KeyName::ctrl2},
        {"ALT", KeyName::alt},
        {"F1", KeyName::function},
        {"SF1", KeyName::modifiedFunction},
        {"254", KeyName::refusedByte},
        {"IGN", KeyName::ignored},
    };
    std::vector<Key> keys;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // A '<' opens a key name, so a script cannot type that character itself. "a<BS>b" gives
        // the character a, backspace, then the character b. An unknown name makes at() throw
        // std::out_of_range, so a misspelt script fails its test instead of skipping a key.
        if (text[index] == '<') {
            std::size_t close = text.find('>', index);
            keys.push_back(named(NAMES.at(text.substr(index + 1, close - index - 1))));
            // Leaves index on the '>', which the loop's own increment then passes.
            index = close;
        } else {
            // The cast keeps bytes above 127, such as \xe9, as 128 to 255 where plain char is
            // signed.
            keys.push_back(Key{KeyName::character, static_cast<unsigned char>(text[index])});
        }
    }
    return keys;
}

// A console on a screen model; bells and redirected output land in a file.
struct EntryFixture : ::testing::Test {
    TempDir folder;
    int output = -1;
    int input = -1;
    Console console;

    // A placeholder console without descriptors; SetUp replaces it before the test body runs.
    EntryFixture() : console(makeTestConsole(80, 25, true, -1, -1)) {}

    void SetUp() override { useConsole(true, ""); }

    void TearDown() override {
        close(output);
        close(input);
    }

    // A fresh console: output to the screen or redirected, `bytes` as redirected input.
    void useConsole(bool outputIsConsole, const std::string& bytes) {
        // SetUp has already opened a pair when a test calls this again with its own input, so the
        // old descriptors are closed before they are overwritten. On the first call both are still
        // -1.
        if (output >= 0) {
            close(output);
            close(input);
        }
        // The input has to be complete before the entry reads it, since reaching the end of the
        // file counts as the end of input. O_TRUNC on the output drops what an earlier console
        // wrote, so bells() starts again from zero.
        writeFileBytes(folder / "input", bytes);
        output = open((folder / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        input = open((folder / "input").c_str(), O_RDONLY);
        console = makeTestConsole(80, 25, outputIsConsole, output, input);
    }

    // Reads the file by its path, so the write position of the output descriptor is left alone.
    std::string written() const { return readFileBytes(folder / "output"); }

    // Counts since the last useConsole, not since the last run: a test with several runs sees a
    // growing total.
    int bells() const {
        std::string bytes = written();
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
    }

    // Runs the keys, then one that means nothing, so that what is pending gets placed.
    LineEntry run(LineEntry entry, const std::string& keys) {
        // The entry is a copy, so a caller that wants to go on with it must take the returned
        // value. The console is not copied: its cursor and cells stay changed either way.
        for (const Key& key : script(keys)) {
            EXPECT_EQ(actOnKey(console, entry, key), EntryStep::goOn);
        }
        actOnKey(console, entry, named(KeyName::function));
        return entry;
    }

    LineEntry run(const std::string& keys) { return run(beginLineEntry(console, ""), keys); }

    // The characters of `length` cells from row, column on, across the rows.
    std::string cells(int row, int column, std::size_t length) const {
        // Works with a zero-based offset from the start of the given row and carries into the next
        // rows. For cells(1, 77, 10) at width 80, index 3 has offset 79, row 1 column 80, and
        // index 4 has offset 80, row 2 column 1.
        std::string text;
        for (std::size_t index = 0; index < length; ++index) {
            int offset = column - 1 + static_cast<int>(index);
            text += static_cast<char>(cellAt(console.screen, row + offset / console.screen.width,
                                             offset % console.screen.width + 1)
                                          .character);
        }
        return text;
    }

    void expectCursorAt(int row, int column) const {
        EXPECT_EQ(console.screen.row, row);
        EXPECT_EQ(console.screen.column, column);
    }
};

// The expected state after the neutral key that run adds. editPos counts from 0, and bells is the
// total for the whole script.
struct EditCase {
    std::string keys;
    std::string line;
    std::size_t editPos;
    bool insertMode;
    int bells;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. A failing case is then named by its key script.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.keys;
}

class KeyTable : public EntryFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(KeyTable, KeysGiveTheLineAndTheScreenShowsIt) {
    const EditCase& c = GetParam();
    LineEntry entry = run(c.keys);
    EXPECT_EQ(entry.line, c.line);
    EXPECT_EQ(entry.editPos, c.editPos);
    EXPECT_EQ(entry.insertMode, c.insertMode);
    EXPECT_EQ(bells(), c.bells);
    // The row shows the line, blanks after it where a longer line stood, the cursor on it.
    EXPECT_EQ(cells(1, 1, c.line.size() + 8), c.line + std::string(8, ' '));
    // Holds because there is no prompt and each line fits in one row: the line starts at column 1,
    // so edit position 0 is column 1.
    expectCursorAt(1, static_cast<int>(c.editPos) + 1);
}

// The words start at 0, 5 and 12 and the line is 15 long. Byte \xe9 at 10 is no word character, so
// Ctrl+Right goes from 5 straight to 12, and from 12 to the end at 15.
const std::string MIXED = "foo, bar9 \xe9-baz"; // words: foo, bar9, baz

// Some results are easy to get wrong when changing the editor. Backspace at position 0 deletes the
// character under the cursor, so "abc" becomes "bc". Right at the end of the line appends a blank,
// while Del there does nothing and rings no bell. Tab in overwrite mode replaces characters, so
// "abcdefghij" tabbed from the start keeps just "ij" after eight blanks. An underscore separates
// words, so Ctrl+Left from the end of "a_b" stops at 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        EditCase{"", "", 0, false, 0}, EditCase{"abc", "abc", 3, false, 0},
        EditCase{"a,\"b\" c", "a,\"b\" c", 7, false, 0},
        EditCase{"\x01\x1a\x7f\xff", "\x01\x1a\x7f\xff", 4, false, 0},
        // Overwrite by default, insert after Ins; Ins switches back.
        EditCase{"abcd<H>XY", "XYcd", 2, false, 0},
        EditCase{"abcd<H><INS>XY", "XYabcd", 2, true, 0},
        EditCase{"ab<INS><INS>", "ab", 2, false, 0},
        EditCase{"ab<L><INS>XYZ<E>", "aXYZb", 5, false, 0},
        EditCase{"ab<INS><CJ>", "ab", 2, false, 0},
        // Backspace and Del keep insert mode.
        EditCase{"abc<BS>", "ab", 2, false, 0}, EditCase{"abc<L><BS>", "ac", 1, false, 0},
        EditCase{"abc<H><BS>", "bc", 0, false, 0}, EditCase{"<BS>", "", 0, false, 0},
        EditCase{"ab<INS><BS>", "a", 1, true, 0}, EditCase{"abc<L><DEL>", "ab", 2, false, 0},
        EditCase{"abc<DEL>", "abc", 3, false, 0}, EditCase{"abc<H><INS><DEL>", "bc", 0, true, 0},
        // Tab: blanks to the next multiple of 8 from the start of the answer.
        EditCase{"<TAB>", "        ", 8, false, 0}, EditCase{"abc<TAB>", "abc     ", 8, false, 0},
        EditCase{"abcdefgh<TAB>x", "abcdefgh        x", 17, false, 0},
        EditCase{"abcdefghij<H><TAB>", "        ij", 8, false, 0},
        EditCase{"ab<H><INS><TAB>", "        ab", 8, true, 0},
        // Esc erases the line; the moves end insert mode.
        EditCase{"abc<INS><ESC>", "", 0, false, 0}, EditCase{"abc<ESC>x", "x", 1, false, 0},
        EditCase{"abc<L>", "abc", 2, false, 0}, EditCase{"<L>", "", 0, false, 0},
        EditCase{"ab<INS><L>", "ab", 1, false, 0}, EditCase{"abc<H><R>", "abc", 1, false, 0},
        EditCase{"ab<H><INS><R>", "ab", 1, false, 0}, EditCase{"abc<R>", "abc ", 4, false, 0},
        EditCase{"abc<R>d<R><R>", "abc d  ", 7, false, 0}, EditCase{"abc<H>", "abc", 0, false, 0},
        EditCase{"abc<H><INS><E>", "abc", 3, false, 0},
        EditCase{"abcdef<H><R><R><INS><CE>", "ab", 2, false, 0},
        EditCase{"abc<CE>", "abc", 3, false, 0},
        // Word moves: ASCII letters and digits only make words.
        EditCase{MIXED + "<H><CR>", MIXED, 5, false, 0},
        EditCase{MIXED + "<H><CR><CR>", MIXED, 12, false, 0},
        EditCase{MIXED + "<H><CR><CR><CR>", MIXED, 15, false, 0},
        EditCase{MIXED + "<CL>", MIXED, 12, false, 0},
        EditCase{MIXED + "<CL><CL>", MIXED, 5, false, 0},
        EditCase{MIXED + "<CL><CL><CL>", MIXED, 0, false, 0},
        EditCase{MIXED + "<L><L><CL>", MIXED, 12, false, 0},
        EditCase{"a_b<INS><CL>", "a_b", 2, false, 0},
        EditCase{"ab cd<H><R><INS><CR>", "ab cd", 3, false, 0},
        // The bell only, insert mode kept.
        EditCase{"ab<INS><UP>", "ab", 2, true, 1}, EditCase{"<DN>", "", 0, false, 1},
        EditCase{"<CH>", "", 0, false, 1}, EditCase{"<CG>", "", 0, false, 1},
        EditCase{"<PGUP><PGDN>", "", 0, false, 2}, EditCase{"<CPGUP><CPGDN>", "", 0, false, 2},
        EditCase{"<STAB><C2><ALT>", "", 0, false, 3}, EditCase{"a<SF1><254>", "a", 1, false, 2},
        // Nothing at all.
        EditCase{"a<INS><F1><IGN><CT><CT>", "a", 1, true, 0}));

TEST_F(EntryFixture, CtrlTSwitchesTheFunctionKeyLineForTheRun) {
    LineEntry entry = run("ab<CT>");
    EXPECT_TRUE(console.screen.functionKeyLine);
    EXPECT_EQ(entry.line, "ab");
    expectCursorAt(1, 3);
    // A second entry switches the line off again, which shows that the setting lives in the
    // console's screen and outlasts the entry that changed it.
    run(beginLineEntry(console, ""), "<CT>");
    EXPECT_FALSE(console.screen.functionKeyLine);
}

TEST_F(EntryFixture, SeventeenthCharacterPlacesTheFirstSixteen) {
    LineEntry entry = beginLineEntry(console, "");
    // Calls actOnKey directly because the neutral key at the end of run would also place the "q"
    // that has to be seen still pending.
    for (const Key& key : script("abcdefghijklmnopq")) {
        actOnKey(console, entry, key);
    }
    EXPECT_EQ(entry.line, "abcdefghijklmnop");
    EXPECT_EQ(entry.pending, "q");
}

TEST_F(EntryFixture, TheLineStopsAt255CharactersWithOneBellPerRefusedGroup) {
    // Placed as 15 full groups of 16, then the last 10 by the neutral key: 250 characters, with
    // room for 5 more.
    LineEntry entry = run(std::string(250, 'a'));
    entry = run(entry, "bcdef");
    ASSERT_EQ(entry.line.size(), 255u);

    entry = run(entry, "x");
    EXPECT_EQ(entry.line.size(), 255u);
    EXPECT_EQ(bells(), 1);
    // Right at the end would append a blank as character 256, so it is refused like a typed
    // character.
    entry = run(entry, "<R>");
    EXPECT_EQ(entry.line.size(), 255u);
    EXPECT_EQ(bells(), 2);

    // Overwriting inside the line does not lengthen it.
    entry = run(entry, "<H>ZZ");
    EXPECT_EQ(entry.line, "ZZ" + std::string(248, 'a') + "bcdef");
    EXPECT_EQ(bells(), 2);
    // Overwriting that would run past the limit is refused whole.
    entry = run(entry, "<E><L><L>xyz");
    EXPECT_EQ(entry.line.substr(250), "bcdef");
    // Two steps left of 255 is 253. Three characters from there would end at 256, so not even the
    // two that fit are placed, and the edit position stays.
    EXPECT_EQ(entry.editPos, 253u);
    EXPECT_EQ(bells(), 3);
}

TEST_F(EntryFixture, GroupThatWouldPassTheLimitIsRefusedWhole) {
    LineEntry entry = run(std::string(250, 'a'));
    entry = run(entry, "bcdefg");
    // 250 and 6 make 256, one too many. The group is not cut to the 5 that would fit.
    EXPECT_EQ(entry.line, std::string(250, 'a'));
    EXPECT_EQ(bells(), 1);
}

TEST_F(EntryFixture, TabNeedingThreeBlanksIsRefusedWith253InInsertMode) {
    LineEntry entry = run(std::string(253, 'a') + "<INS><TAB>");
    EXPECT_EQ(entry.line, std::string(253, 'a'));
    EXPECT_EQ(entry.editPos, 253u);
    EXPECT_TRUE(entry.insertMode);
    EXPECT_EQ(bells(), 1);
    entry = run(entry, "<INS><TAB>"); // overwrite mode: the line still grows by 3
    EXPECT_EQ(bells(), 2);
}

TEST_F(EntryFixture, EnterAndBreakPlacePendingAndEndInsertMode) {
    LineEntry entry = run("abc<H><INS>");
    actOnKey(console, entry, Key{KeyName::character, 'X'});
    // The X is still pending when Enter arrives, so Enter has to place it, in insert mode, before
    // it ends that mode. The other order would overwrite the a and give "Xbc".
    EXPECT_EQ(actOnKey(console, entry, named(KeyName::enter)), EntryStep::enter);
    EXPECT_EQ(entry.line, "Xabc");
    EXPECT_FALSE(entry.insertMode);

    entry = run(beginLineEntry(console, ""), "abc<H><INS>");
    actOnKey(console, entry, Key{KeyName::character, 'Y'});
    EXPECT_EQ(actOnKey(console, entry, named(KeyName::breakKey)), EntryStep::breakKey);
    EXPECT_EQ(entry.line, "Yabc");
    // The Y went in at position 0, which alone would leave the edit position at 1; the break key
    // also moves it to the end of the line.
    EXPECT_EQ(entry.editPos, 4u);
    EXPECT_FALSE(entry.insertMode);
}

TEST_F(EntryFixture, TypedTextWrapsAtTheRightEdgeAndLeftGoesBackUp) {
    // 74 dashes and the two-cell prompt put the start of the answer at column 77. "abcd" fills row
    // 1 to column 80 and "efghij" takes columns 1 to 6 of row 2, which leaves the cursor at column
    // 7.
    screenWriteAtCursor(console, std::string(74, '-'));
    LineEntry entry = beginLineEntry(console, "> ");
    entry = run(entry, "abcdefghij");
    EXPECT_EQ(cells(1, 77, 10), "abcdefghij");
    expectCursorAt(2, 7);
    entry = run(entry, "<L><L><L><L><L><L>");
    expectCursorAt(2, 1);
    entry = run(entry, "<L>");
    expectCursorAt(1, 80);
    EXPECT_EQ(entry.editPos, 3u);
    // The seventh Left stopped on the d at position 3, so X and Y overwrite d and e, one on each
    // side of the row boundary, and the cursor ends at position 5, row 2 column 2.
    entry = run(entry, "XY");
    EXPECT_EQ(entry.line, "abcXYfghij");
    EXPECT_EQ(cells(1, 77, 10), "abcXYfghij");
    expectCursorAt(2, 2);
    // A shorter line leaves blanks where its old tail stood, across the row boundary.
    entry = run(entry, "<H><CE>");
    EXPECT_EQ(cells(1, 77, 10), std::string(10, ' '));
    expectCursorAt(1, 77);
}

TEST_F(EntryFixture, PromptEndingAtTheRightEdgeStartsTheLineOnTheNextRow) {
    // Row 24 is the last row of the text area on a 25-row screen. The prompt fills it completely,
    // so the answer needs a new row and everything moves up by one.
    screenMoveCursor(console, 24, 1);
    LineEntry entry = beginLineEntry(console, std::string(80, 'P'));
    // The bottom row of the text area scrolled up to make room.
    EXPECT_EQ(cells(23, 1, 80), std::string(80, 'P'));
    expectCursorAt(24, 1);
    EXPECT_EQ(console.screen.scrolls, 1);
    entry = run(entry, "ab");
    EXPECT_EQ(cells(24, 1, 3), "ab ");
}

TEST_F(EntryFixture, TextReachingTheEdgeOfTheLastRowScrollsAndKeepsItsCells) {
    screenMoveCursor(console, 24, 1);
    LineEntry entry = run(beginLineEntry(console, ""), std::string(80, 'a'));
    expectCursorAt(24, 1); // the line scrolled up; the cursor is on the new row
    EXPECT_EQ(cells(23, 1, 80), std::string(80, 'a'));
    entry = run(entry, "bcd<H>");
    expectCursorAt(23, 1);
    entry = run(entry, "<E><BS><BS><BS><BS>");
    // Four backspaces take the 83 characters down to 79. The five blanks are the last cell of row
    // 23 and the first four of row 24, so the erased text must be cleared on both rows, and the
    // cursor returns to the upper one.
    EXPECT_EQ(cells(23, 1, 84), std::string(79, 'a') + "     ");
    expectCursorAt(23, 80);
}

TEST_F(EntryFixture, InsertThatPushesTheEndToTheEdgeMakesTheRowWhenEndIsPressed) {
    screenMoveCursor(console, 24, 1);
    LineEntry entry = run(beginLineEntry(console, ""), std::string(79, 'a') + "<H><INS>b");
    // The line now has 80 characters and fills row 24, but the cursor stands at position 1, so
    // nothing has scrolled yet. End needs the cell after the 80th character, and that is what
    // makes the new row.
    EXPECT_EQ(cells(24, 1, 80), "b" + std::string(79, 'a'));
    expectCursorAt(24, 2);
    run(entry, "<E>");
    expectCursorAt(24, 1);
    EXPECT_EQ(cells(23, 1, 80), "b" + std::string(79, 'a'));
}

TEST_F(EntryFixture, LineLongerThanTheTextAreaScrollsItsStartAwaySafely) {
    // Reuses the fixture's descriptors, so TearDown still closes them. At width 20 the prompt and
    // 100 characters need 102 cells, six rows, more than the whole screen has.
    console = makeTestConsole(20, 4, true, output, input);
    LineEntry entry = run(beginLineEntry(console, "> "), std::string(100, 'x') + "<H>");
    EXPECT_EQ(entry.line.size(), 100u);
    // The start of the line has scrolled off the top, so Home holds the cursor at the first cell
    // of the screen instead of a row above it.
    expectCursorAt(1, 1);
    entry = run(entry, "<E><ESC>xy");
    EXPECT_EQ(entry.line, "xy");
}

// Whole entries: input bytes in a file, the redirected output in another.
TEST_F(EntryFixture, RedirectedAnswersAreReturnedAndWrittenWithTheirPrompts) {
    useConsole(false, "data\r\n y  \r\na,\"b\", c\r\n\r\n");
    console.hasScreen = false;
    // The four answers come from one input in turn, which also shows that the LF after each CR
    // does not become an empty answer or part of the next one. Blanks, quotes and commas come back
    // as they were read.
    EXPECT_EQ(promptedLineEntry(console, "One : "), "data");
    EXPECT_EQ(promptedLineEntry(console, "Two : "), " y  ");
    EXPECT_EQ(promptedLineEntry(console, ""), "a,\"b\", c");
    EXPECT_EQ(promptedLineEntry(console, "Four : "), "");
    EXPECT_EQ(written(), "One : data\r\nTwo :  y  \r\na,\"b\", c\r\nFour : \r\n");
    // The line end written after each answer returns the output to its first column.
    EXPECT_EQ(console.streamColumn, 1);
}

TEST_F(EntryFixture, RedirectedBellsLandInTheOutputBeforeTheAnswer) {
    // The literal is split because \x07 would otherwise take the following b as another
    // hexadecimal digit. Bytes 0x1e, 0x07 and 0xfe ring one bell each. The third follows the b in
    // the input yet precedes the answer in the output, since the answer is written in one piece at
    // the end.
    useConsole(false, "a\x1e\x07"
                      "b\xfe\r");
    console.hasScreen = false;
    EXPECT_EQ(promptedLineEntry(console, "? "), "ab");
    EXPECT_EQ(written(), "? \a\a\aab\r\n");
}

TEST_F(EntryFixture, RedirectedBytesZeroAnd26AreCharacters) {
    // The zero byte is added as a char because a string built from a literal would stop at it. It
    // comes back as character 254, whereas an input byte 254 rings the bell. The tab then stands
    // at position 3 and adds 5 blanks up to 8.
    useConsole(false, std::string("a\x1a") + '\0' + "\tb\r\n");
    console.hasScreen = false;
    EXPECT_EQ(promptedLineEntry(console, ""), "a\x1a\xfe     b");
}

TEST_F(EntryFixture, LineOf256CharactersKeeps240AsTheLastGroupIsRefused) {
    useConsole(false, std::string(256, 'a') + "\r\n");
    console.hasScreen = false;
    // 256 characters are 16 groups of 16. Fifteen make 240, and the last would reach 256, so it is
    // refused whole with one bell and CR ends the entry with what was placed.
    EXPECT_EQ(promptedLineEntry(console, ""), std::string(240, 'a'));
    EXPECT_EQ(written(), "\a" + std::string(240, 'a') + "\r\n");
}

TEST_F(EntryFixture, LinesEndedByLfAloneNeverCompleteAnAnswer) {
    useConsole(false, "data\nlabels\n");
    console.hasScreen = false;
    try {
        promptedLineEntry(console, "P : ");
        // Reached when nothing was thrown; without it the test would pass if the entry simply
        // returned.
        ADD_FAILURE() << "the end of input must end the entry";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, INPUT_PAST_END);
        EXPECT_EQ(error.place, ErrorPlace::lineEntryEndOfInput);
    }
    // The characters read before the end of input are not echoed; the output holds the prompt
    // alone.
    EXPECT_EQ(written(), "P : ");
}

TEST_F(EntryFixture, BreakByteEndsTheEntryWithoutAnAnswer) {
    useConsole(false, "dat\x03more\r\n");
    console.hasScreen = false;
    // Byte 3 ends the entry by an exception, so "dat" is neither returned nor written, and "more"
    // is not taken as an answer.
    EXPECT_THROW(promptedLineEntry(console, "P : "), BreakKeyPressed);
    EXPECT_EQ(written(), "P : ");
}

TEST_F(EntryFixture, RedirectedInputOnTheScreenShowsTheAnswerAndEndsItsLine) {
    useConsole(true, "hello\x1d\x1dX\r");
    // Each 0x1d acts as Left: from position 5 back to 3, where X overwrites the second l. CR then
    // moves to the next row although the edit position was inside the line.
    EXPECT_EQ(promptedLineEntry(console, "Name : "), "helXo");
    EXPECT_EQ(cells(1, 1, 13), "Name : helXo ");
    expectCursorAt(2, 1);
    EXPECT_EQ(written(), "");
}

TEST_F(EntryFixture, AnswerEndingAtTheRightEdgeLeavesAnEmptyRowAfterEnter) {
    useConsole(true, std::string(73, 'a') + "\r");
    EXPECT_EQ(promptedLineEntry(console, "Name : ")->size(), 73u);
    // The 7 prompt cells and 73 characters fill row 1, so the cursor has already wrapped to row 2
    // when CR moves it down once more.
    expectCursorAt(3, 1);
    EXPECT_EQ(cells(2, 1, 80), std::string(80, ' '));
}

TEST_F(EntryFixture, EndOfInputOnTheScreenLeavesTheCursorAfterTheText) {
    useConsole(true, "abc\x1d\x1d");
    EXPECT_THROW(promptedLineEntry(console, "> "), RunError);
    // Two Lefts put the edit position on the b, column 4. The cursor is moved past "> abc" to
    // column 6 before the error leaves, so later output does not land on the typed text.
    expectCursorAt(1, 6);
}

TEST(LineEntryKeyboard, FailedReadIsDeviceIoErrorAtTheEntrysPlace) {
    // A directory can be opened for reading, but read() on it fails, which gives a real read error
    // instead of an end of input. The two must stay distinct in both code and place.
    int directory = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    Console console = makeTestConsole(80, 25, true, -1, directory);
    try {
        promptedLineEntry(console, "> ");
        ADD_FAILURE() << "a read of a directory must fail";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, DEVICE_IO_ERROR);
        EXPECT_EQ(error.place, ErrorPlace::lineEntryRead);
    }
    close(directory);
}

} // namespace
