#include "platform/tty.hpp"

#include <cerrno>

#include <termios.h>
#include <unistd.h>

#include "platform/term.hpp"

namespace {

// The keyboard terminal as it was found, while the program holds it in raw mode.
struct HeldTerminal {
    int fd = -1;
    termios found{};
};
HeldTerminal held;

TerminalState screenState = NO_TERMINAL;

bool setSettings(int fd, const termios& settings) {
    while (tcsetattr(fd, TCSANOW, &settings) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Keys reach the program byte by byte as typed: no echo, no line editing, no signal or
// flow-control keys, no CR/NL translation, 8 bits. Output goes out as written: the screen
// sends its own CR before each LF, which the terminal would otherwise double.
termios rawSettings(const termios& found) {
    termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace

bool enterRawMode(int fd) {
    termios found{};
    if (tcgetattr(fd, &found) != 0 || !setSettings(fd, rawSettings(found))) {
        return false;
    }
    held = HeldTerminal{fd, found};
    return true;
}

void leaveRawMode() {
    if (held.fd >= 0) {
        setSettings(held.fd, held.found);
        held = HeldTerminal{};
    }
}

unsigned char terminalEraseCharacter(int fd) {
    termios settings{};
    if (held.fd == fd) {
        settings = held.found;
    } else if (tcgetattr(fd, &settings) != 0) {
        return DEFAULT_ERASE;
    }
    cc_t erase = settings.c_cc[VERASE];
    return erase == 0 || erase == _POSIX_VDISABLE ? DEFAULT_ERASE : erase;
}

void noteTerminalState(const TerminalState& state) {
    screenState = state;
}

void handTerminalBack() {
    if (screenState.fd >= 0) {
        writeSoon(screenState.fd, controlBytes(leavingText(screenState)));
    }
    if (held.fd >= 0) {
        setSettings(held.fd, held.found);
    }
}

void takeTerminalAgain() {
    if (held.fd >= 0) {
        setSettings(held.fd, rawSettings(held.found));
    }
    if (screenState.fd >= 0) {
        writeSoon(screenState.fd, controlBytes(returningText(screenState)));
    }
}
