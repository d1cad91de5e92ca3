// What the terminal receives for each key of line entry, byte for byte: an echo costs what
// it shows. A character is itself, a cursor move the shortest bytes, a one-cell change is
// drawn with the cursor left shown; a change of the rest of the line is drawn with the
// cursor hidden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "console/line_entry.hpp"
#include "support/named_case.hpp"
#include "terminal/tty.hpp"
#include "viewed_console.hpp"

namespace {

Key named(KeyName name) {
    return Key{name, 0};
}

Key character(char typed) {
    return Key{KeyName::character, static_cast<unsigned char>(typed)};
}

const std::vector<Key> FIVE_LEFT(5, named(KeyName::left));

// An entry at "Name : " on a cleared 80x25 screen; its line begins at column 8.
struct EntryOnTerminal {
    ViewedConsole viewed{80, 25};
    Console& console = viewed.console;
    LineEntry entry;

    explicit EntryOnTerminal(const std::string& prompt = "Name : ") {
        setForeground(console, 10);
        clearScreen(console);
        entry = beginLineEntry(console, prompt);
    }

    // A key acted on, then the showing of the entry loop when no further key waits: what
    // is pending placed, the cursor shown in the shape of the mode.
    std::string press(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            actOnKey(console, entry, key);
        }
        actOnKey(console, entry, named(KeyName::function)); // a key that does nothing
        showCursor(console, entry.insertMode ? CursorShape::block : CursorShape::underline);
        return newBytes(viewed);
    }

    std::string type(const std::string& text) {
        std::vector<Key> keys;
        for (char typed : text) {
            keys.push_back(character(typed));
        }
        return press(keys);
    }
};

struct EchoCase {
    std::string name;
    std::vector<Key> before; // after "abcdefghij" is typed
    Key key;
    std::string bytes;
};

class Echo : public ::testing::TestWithParam<EchoCase> {};

TEST_P(Echo, CostsWhatItShows) {
    const EchoCase& c = GetParam();
    EntryOnTerminal terminal;
    terminal.type("abcdefghij");
    terminal.press(c.before);
    EXPECT_EQ(terminal.press({c.key}), c.bytes);
}

std::vector<Key> fiveLeftThen(Key key) {
    std::vector<Key> keys = FIVE_LEFT;
    keys.push_back(key);
    return keys;
}

// The line "abcdefghij" stands on columns 8 to 17; "in the middle" the cursor is on its
// "f", column 13.
INSTANTIATE_TEST_SUITE_P(
    Keys, Echo,
    ::testing::Values(
        EchoCase{"ACharacterAtTheEnd", {}, character('k'), "k"},
        EchoCase{"ACharacterInTheMiddle", FIVE_LEFT, character('x'), "x"},
        EchoCase{"ACharacterInsertedInTheMiddle", fiveLeftThen(named(KeyName::insert)),
                 character('x'), "\x1b[?25lxfghij\x1b[5D\x1b[?25h"},
        EchoCase{"Home", {}, named(KeyName::home), "\x1b[8G"},
        EchoCase{"End", {named(KeyName::home)}, named(KeyName::end), "\x1b[18G"},
        EchoCase{"EndTwoCellsAwayWritesThemAgain",
                 {named(KeyName::left), named(KeyName::left)},
                 named(KeyName::end),
                 "ij"},
        EchoCase{"Left", {}, named(KeyName::left), "\b"},
        EchoCase{"Right", FIVE_LEFT, named(KeyName::right), "f"},
        EchoCase{"RightAtTheEndAddsABlank", {}, named(KeyName::right), " "},
        EchoCase{"BackspaceAtTheEnd", {}, named(KeyName::backspace), "\b \b"},
        EchoCase{"BackspaceInTheMiddle", FIVE_LEFT, named(KeyName::backspace),
                 "\x1b[?25l\bfghij \x1b[6D\x1b[?25h"},
        EchoCase{"DeleteInTheMiddle", FIVE_LEFT, named(KeyName::del),
                 "\x1b[?25lghij \x1b[5D\x1b[?25h"},
        EchoCase{"Insert", {}, named(KeyName::insert), "\x1b[1 q"},
        EchoCase{"CtrlEndInTheMiddle", FIVE_LEFT, named(KeyName::ctrlEnd),
                 "\x1b[?25l     \x1b[5D\x1b[?25h"},
        EchoCase{"Esc", {}, named(KeyName::escape), "\x1b[?25l\x1b[8G          \x1b[8G\x1b[?25h"}),
    CaseName{});

TEST(EchoAtTheRightEdge, TheRowIsMadeByTheWrapAndLeftGoesBackUp) {
    EntryOnTerminal terminal(std::string(70, '>')); // the line begins at column 71
    terminal.type("abcdefghi");
    EXPECT_EQ(terminal.type("j"), "\x1b[?25lj\r\n \r\x1b[?25h")
        << "the last column, then the blank that puts the cursor on the next row";
    EXPECT_EQ(terminal.type("k"), "k");
    EXPECT_EQ(terminal.press({named(KeyName::left)}), "\r");
    EXPECT_EQ(terminal.press({named(KeyName::left)}), "\x1b[1;80H");
    EXPECT_EQ(terminal.press({named(KeyName::right)}), "j\r\n")
        << "the character stepped over, then the line end the terminal would not make";
}

TEST(EchoOfTypedAhead, KeysAlreadyWaitingShowTheirGroupsAndNoCursor) {
    EntryOnTerminal terminal;
    newBytes(terminal.viewed);
    int keys = memfd_create("keys", MFD_CLOEXEC);
    std::string typed = "abcdefghijklmnopqrstuvwxyz\r";
    ASSERT_EQ(write(keys, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    lseek(keys, 0, SEEK_SET);
    terminal.console.keyboard = makeKeyboard(false, keys, DEFAULT_ERASE);
    EXPECT_EQ(promptedLineEntry(terminal.console, ""), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(newBytes(terminal.viewed), "abcdefghijklmnopqrstuvwxyz\r\n");
    close(keys);
}

} // namespace
