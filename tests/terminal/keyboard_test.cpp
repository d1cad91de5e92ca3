// The keyboard on a real pseudo-terminal (raw mode, bytes arriving in pieces and late) and
// on redirected input (a pipe, a file, a descriptor that cannot be read).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "support/eventually.hpp"
#include "support/process_state.hpp"
#include "support/temp_dir.hpp"
#include "terminal/keyboard.hpp"
#include "terminal/tty.hpp"

namespace {

using namespace std::chrono_literals;

// The master side plays the person at the terminal and the slave side is the descriptor the
// keyboard reads. Both start at -1, so when a step of SetUp fails, TearDown's close of an unopened
// side merely returns an error.
struct PseudoTerminal : ::testing::Test {
    int master = -1;
    int slave = -1;

    void SetUp() override {
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. The
        // slave can be opened only after unlockpt.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios settings{};
        ASSERT_EQ(tcgetattr(slave, &settings), 0);
        // Raw settings are put on the slave directly, without enterRawMode: bytes can be read at
        // once instead of after a line end, CR stays CR, and byte 3 raises no signal.
        cfmakeraw(&settings);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);
    }

    void TearDown() override {
        close(slave);
        close(master);
    }

    // A failed ASSERT here returns from this helper only; the test that called it goes on.
    void type(const std::string& bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Types `bytes` once this thread sleeps in readKey's wait for the rest of a sequence,
    // so that they come in a read of their own.
    std::thread typeLater(std::string bytes) const {
        // Taken on the calling thread, because inside the lambda gettid would name the helper
        // thread. The caller must go on to readKey and then join, since the lambda uses this
        // fixture through `this`.
        pid_t reader = gettid();
        return std::thread([this, bytes, reader] {
            waitUntilWaitingForInput(reader);
            type(bytes);
        });
    }

    // Waits until the terminal holds `count` bytes that nobody read yet: a write to the
    // master reaches the slave's input a moment later.
    bool waitUntilQueued(int count) const {
        int queued = 0;
        // FIONREAD counts the queued bytes without taking them, so the check can be repeated and
        // readKey still finds them all.
        return eventually([&] { return ioctl(slave, FIONREAD, &queued) == 0 && queued >= count; });
    }

    Keyboard keyboard() const { return makeKeyboard(true, slave, 127); }
};

std::vector<KeyName> names(Keyboard& keyboard, int count) {
    std::vector<KeyName> read;
    for (int key = 0; key < count; ++key) {
        read.push_back(readKey(keyboard).name);
    }
    return read;
}

// An ESC may be the start of a sequence, so readKey has to wait before it calls it the Esc key.
// The lower bound shows that it did wait, and holds only while the escape wait is at least 40 ms.
TEST_F(PseudoTerminal, LoneEscIsTheEscKeyAndTheNextKeysStayKeys) {
    Keyboard board = keyboard();
    type("\x1b");
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(readKey(board).name, KeyName::escape);
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 40ms);
    EXPECT_LT(waited, 1000ms);

    type("ab");
    Key a = readKey(board);
    EXPECT_EQ(a.name, KeyName::character);
    EXPECT_EQ(a.character, 'a');
    EXPECT_EQ(readKey(board).character, 'b');
}

// Lines typed while the terminal was still cooked came with each Enter turned into LF.
TEST_F(PseudoTerminal, EnterTypedBeforeRawModeIsEnterAndLaterLfIsCtrlEnter) {
    termios cooked{};
    ASSERT_EQ(tcgetattr(slave, &cooked), 0);
    // ICRNL turns each typed CR into LF, so "a\rb\r" is queued as a, LF, b, LF.
    cooked.c_iflag |= ICRNL;
    cooked.c_lflag |= ICANON;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &cooked), 0);
    type("a\rb\r");
    // All four bytes must have passed through the cooked settings before raw mode begins; a late
    // one would stay CR and the test would show nothing.
    ASSERT_TRUE(waitUntilQueued(4));
    ASSERT_TRUE(enterRawMode(slave));
    Keyboard board = keyboard();
    type("\n\r");
    // The two LF queued earlier count as Enter, while the LF typed in raw mode is Ctrl-Enter and
    // the CR after it Enter.
    EXPECT_EQ(names(board, 6),
              (std::vector<KeyName>{KeyName::character, KeyName::enter, KeyName::character,
                                    KeyName::enter, KeyName::ctrlEnter, KeyName::enter}));
    // Must come before TearDown closes the slave whose settings it restores.
    leaveRawMode();
}

TEST_F(PseudoTerminal, EscTypedBeforeOtherKeysDoesNotSwallowThem) {
    Keyboard board = keyboard();
    // CR cannot continue the first ESC, nor can the third ESC continue the second, so both are Esc
    // keys; the third goes on with "[A" as Up, and byte 127 is the erase character.
    type("\x1b\r\x1b\x1b[A\x7f");
    EXPECT_EQ(names(board, 4), (std::vector<KeyName>{KeyName::escape, KeyName::enter,
                                                     KeyName::escape, KeyName::up}));
    EXPECT_EQ(readKey(board).name, KeyName::backspace);
}

TEST_F(PseudoTerminal, SequenceSplitAcrossReadsIsStillOneKey) {
    Keyboard board = keyboard();
    type("\x1b");
    // The first read holds only ESC, so the key is complete only if readKey keeps it and joins it
    // with "[1;5C". The z of the same write must be left for the next call.
    std::thread rest = typeLater("[1;5Cz");
    EXPECT_EQ(readKey(board).name, KeyName::ctrlRight);
    rest.join();
    EXPECT_EQ(readKey(board).character, 'z');

    // Here the split falls after a parameter digit instead of right after ESC.
    type("\x1b[2");
    std::thread tilde = typeLater("~");
    EXPECT_EQ(readKey(board).name, KeyName::insert);
    tilde.join();
}

TEST_F(PseudoTerminal, SequenceCutShortIsOneIgnoredKey) {
    Keyboard board = keyboard();
    type("\x1b[1;");
    EXPECT_EQ(readKey(board).name, KeyName::ignored);
    // The 5 would have fitted the unfinished sequence, but the wait is over and those four bytes
    // are already spent, so it is a plain character.
    type("5");
    EXPECT_EQ(readKey(board).character, '5');
}

// Longer than any key the decoder knows: skipped through its final byte, also when its
// tail comes in a read of its own, and the key after it is a key again.
TEST_F(PseudoTerminal, SequenceLongerThanAnyKeyIsOneIgnoredKeyThroughItsFinalByte) {
    Keyboard board = keyboard();
    // The sequence has 105 bytes, while the decoder gives back at most 64 for one key, so readKey
    // itself must drop the rest through the final '~'.
    type("\x1b[" + std::string(100, '1') + ";5~x");
    EXPECT_EQ(readKey(board).name, KeyName::ignored);
    EXPECT_EQ(readKey(board).character, 'x');

    // The first 42 bytes are still within the decoder's limit; the sequence outgrows it only with
    // the second read, and H ends it.
    type("\x1b[" + std::string(40, '2'));
    std::thread tail = typeLater(std::string(40, '3') + "Hy");
    EXPECT_EQ(readKey(board).name, KeyName::ignored);
    tail.join();
    EXPECT_EQ(readKey(board).character, 'y');
}

TEST_F(PseudoTerminal, UnknownSequencesGiveNoCharacters) {
    Keyboard board = keyboard();
    // A sequence ended too early would leave digits or letters behind, which would show up as
    // character keys among these three names.
    type("\x1b[200~\x1b[24;80R\x1bOzq");
    EXPECT_EQ(names(board, 3),
              (std::vector<KeyName>{KeyName::ignored, KeyName::ignored, KeyName::ignored}));
    EXPECT_EQ(readKey(board).character, 'q');
}

TEST_F(PseudoTerminal, KeyWaitingAndDiscardingTypedAhead) {
    Keyboard board = keyboard();
    EXPECT_FALSE(isKeyWaiting(board));
    type("abc");
    ASSERT_TRUE(waitUntilQueued(3));
    EXPECT_TRUE(isKeyWaiting(board));
    EXPECT_EQ(readKey(board).character, 'a'); // the rest is now typed ahead in the record
    EXPECT_TRUE(isKeyWaiting(board));

    type("def");
    // These three are d, e and f alone, since b and c left the terminal's queue when 'a' was read.
    // The discard must therefore empty both the record and the queue.
    ASSERT_TRUE(waitUntilQueued(3));
    discardTypedAhead(board);
    EXPECT_FALSE(isKeyWaiting(board));
    EXPECT_TRUE(board.typedAhead.empty());
    type("g");
    EXPECT_EQ(readKey(board).character, 'g');
}

TEST_F(PseudoTerminal, VeraseOfTheTerminalIsBackspace) {
    // With 8 as the erase character, byte 127 loses its meaning as Backspace and becomes a
    // character.
    Keyboard board = makeKeyboard(true, slave, 8);
    type("\b\x7f");
    EXPECT_EQ(readKey(board).name, KeyName::backspace);
    Key del = readKey(board);
    EXPECT_EQ(del.name, KeyName::character);
    EXPECT_EQ(del.character, 127);
}

// Owns both ends. closeWriting sets its end to -1 so that the destructor does not close the same
// number again, which another file may have by then.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) != 0) {
            // ASSERT macros cannot be used in a constructor.
            std::abort();
        }
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe() {
        close(readEnd);
        if (writeEnd >= 0) {
            close(writeEnd);
        }
    }
    void closeWriting() {
        close(writeEnd);
        writeEnd = -1;
    }
};

TEST(RedirectedKeyboard, OneKeyPerByteThenEndOfInputForGood) {
    Pipe input;
    // The zero byte is added as a char, because a literal converted to std::string would end at
    // it. The text is seven bytes long.
    std::string bytes = std::string("a\x1b\r\x03") + '\0' + "\xfe\x1a";
    ASSERT_EQ(write(input.writeEnd, bytes.data(), bytes.size()), 7);
    input.closeWriting();
    Keyboard board = makeKeyboard(false, input.readEnd, 127);

    EXPECT_EQ(readKey(board).character, 'a');
    EXPECT_EQ(names(board, 3),
              (std::vector<KeyName>{KeyName::escape, KeyName::enter, KeyName::breakKey}));
    // This 254 comes from the zero byte; a real byte 254 is the refused byte that follows.
    EXPECT_EQ(readKey(board).character, 254);
    EXPECT_EQ(readKey(board).name, KeyName::refusedByte);
    Key ctrlZ = readKey(board);
    EXPECT_EQ(ctrlZ.name, KeyName::character);
    EXPECT_EQ(ctrlZ.character, 26);
    // Byte 26 did not end the input, only the closed pipe does, and asking again gives the same
    // answer.
    EXPECT_EQ(readKey(board).name, KeyName::endOfInput);
    EXPECT_EQ(readKey(board).name, KeyName::endOfInput);
}

TEST(RedirectedKeyboard, InputLongerThanTheBufferArrivesWholeAndInOrder) {
    TempDir folder;
    std::string bytes;
    for (int index = 0; index < 10000; ++index) {
        // Only letters, because the loop below keeps just the character of each key and a control
        // byte could come back as a key without one.
        bytes += static_cast<char>('a' + index % 26);
    }
    int out = open((folder / "input").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(write(out, bytes.data(), bytes.size()), 10000);
    close(out);
    int in = open((folder / "input").c_str(), O_RDONLY);
    Keyboard board = makeKeyboard(false, in, 127);

    std::string read;
    for (Key key = readKey(board); key.name != KeyName::endOfInput; key = readKey(board)) {
        read += static_cast<char>(key.character);
    }
    close(in);
    EXPECT_EQ(read, bytes);
}

TEST(RedirectedKeyboard, FailedReadIsAKeyOfItsOwn) {
    // A directory opens for reading but each read of it fails, which gives a real error that must
    // not pass for the end of input.
    int directory = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    Keyboard board = makeKeyboard(false, directory, 127);
    EXPECT_EQ(readKey(board).name, KeyName::readFailed) << "a read of a directory must fail";
    close(directory);
}

TEST(RedirectedKeyboard, KeyWaitingOnlyWhenBytesOrTheEndAreThere) {
    Pipe input;
    Keyboard board = makeKeyboard(false, input.readEnd, 127);
    EXPECT_FALSE(isKeyWaiting(board));
    ASSERT_EQ(write(input.writeEnd, "xy", 2), 2);
    EXPECT_TRUE(isKeyWaiting(board));
    EXPECT_EQ(readKey(board).character, 'x');
    // The y may already have moved from the pipe into the keyboard's record, so both places count.
    EXPECT_TRUE(isKeyWaiting(board));
    EXPECT_EQ(readKey(board).character, 'y');
    EXPECT_FALSE(isKeyWaiting(board));
    input.closeWriting();
    // At the end of input a read returns at once, so the end counts as a waiting key.
    EXPECT_TRUE(isKeyWaiting(board));
    EXPECT_EQ(readKey(board).name, KeyName::endOfInput);
}

} // namespace
