// Raw mode on a real pseudo-terminal: output goes out as written, so that a line end of CR
// LF reaches the terminal as those two bytes and not as CR CR LF; the settings found come
// back at the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "terminal/tty.hpp"

namespace {

constexpr char SENTINEL = '\x01';
// Only an upper bound: the sentinel ends every wait that succeeds.
constexpr int LONGEST_WAIT_MS = 5000;

struct TerminalPair {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    int slave = -1;

    TerminalPair() {
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        }
    }
    ~TerminalPair() {
        close(slave);
        close(master);
    }
    TerminalPair(const TerminalPair&) = delete;
    TerminalPair& operator=(const TerminalPair&) = delete;

    // Writes `bytes` on the program's side, then a byte that output processing leaves as it
    // is; what the terminal side receives before that byte, read until it comes.
    std::string received(const std::string& bytes) const {
        std::string sent = bytes + SENTINEL;
        EXPECT_EQ(write(slave, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        std::string got;
        char buffer[256];
        pollfd ready{master, POLLIN, 0};
        while (got.find(SENTINEL) == std::string::npos && poll(&ready, 1, LONGEST_WAIT_MS) > 0) {
            ssize_t count = read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(count));
        }
        return got.substr(0, got.find(SENTINEL));
    }
};

TEST(RawMode, LineEndsGoOutAsWrittenAndTheFoundSettingsComeBack) {
    TerminalPair terminal;
    ASSERT_GE(terminal.slave, 0);
    termios found{};
    ASSERT_EQ(tcgetattr(terminal.slave, &found), 0);
    ASSERT_TRUE(found.c_oflag & OPOST) << "a fresh pseudo-terminal processes its output";
    ASSERT_TRUE(found.c_oflag & ONLCR);
    ASSERT_EQ(terminal.received("a\r\n"), "a\r\r\n") << "as found, LF gains a CR";

    ASSERT_TRUE(enterRawMode(terminal.slave));
    EXPECT_EQ(terminal.received("ab\r\ncd\r\n"), "ab\r\ncd\r\n");

    leaveRawMode();
    termios left{};
    ASSERT_EQ(tcgetattr(terminal.slave, &left), 0);
    EXPECT_EQ(left.c_oflag, found.c_oflag);
    EXPECT_EQ(terminal.received("a\r\n"), "a\r\r\n");
}

} // namespace
