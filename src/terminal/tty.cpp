#include "terminal/tty.hpp"

#include <termios.h>
#include <unistd.h>

#include "signals/restore.hpp"

namespace {

// The keyboard terminal as it was found, while the program holds it in raw mode.
struct HeldTerminal {
    termios found{};
    int fd = -1;
};
HeldTerminal held;

// The screen state last handed to the signal handlers. Only its cursor changes with almost
// every operation, and that alone is then handed over.
TerminalState handed = NO_TERMINAL;

bool sameApartFromCursor(const TerminalState& one, const TerminalState& other) {
    return one.fd == other.fd && one.scrollBottom == other.scrollBottom &&
           one.cursorVisible == other.cursorVisible && one.cursorShape == other.cursorShape &&
           one.foreground == other.foreground && one.background == other.background;
}

BytesAroundNumbers aroundCursor(const TextAroundCursor& text) {
    return {controlBytes(text.before), BETWEEN_ROW_AND_COLUMN, controlBytes(text.after)};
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

// Typed bytes reach the program as they come and are not shown; everything else stays as
// found, the signal keys included.
termios quietSettings(const termios& found) {
    termios quiet = found;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    return quiet;
}

bool holdSettings(int fd, bool raw) {
    termios found{};
    if (tcgetattr(fd, &found) != 0) {
        return false;
    }
    termios wanted = raw ? rawSettings(found) : quietSettings(found);
    if (!setTerminalSettings(fd, wanted)) {
        return false;
    }
    held.found = found;
    held.fd = fd;
    handOverSettings(fd, found, wanted);
    return true;
}

} // namespace

bool enterRawMode(int fd) {
    return holdSettings(fd, true);
}

bool enterQuietMode(int fd) {
    return holdSettings(fd, false);
}

void leaveRawMode() {
    int fd = held.fd;
    if (fd >= 0) {
        withdrawSettings();
        held.fd = -1;
        setTerminalSettings(fd, held.found);
    }
}

namespace {

// The settings found: those saved by raw mode for its terminal, the current ones otherwise.
bool foundSettings(int fd, termios& settings) {
    if (held.fd == fd) {
        settings = held.found;
        return true;
    }
    return tcgetattr(fd, &settings) == 0;
}

} // namespace

bool terminalTurnedCrIntoLf(int fd) {
    termios settings{};
    return foundSettings(fd, settings) && (settings.c_iflag & ICRNL) != 0 &&
           (settings.c_iflag & IGNCR) == 0;
}

unsigned char terminalEraseCharacter(int fd) {
    termios settings{};
    if (!foundSettings(fd, settings)) {
        return DEFAULT_ERASE;
    }
    cc_t erase = settings.c_cc[VERASE];
    return erase == 0 || erase == _POSIX_VDISABLE ? DEFAULT_ERASE : erase;
}

void publishTerminalState(const TerminalState& state) {
    if (sameApartFromCursor(state, handed)) {
        handOverScreenNumbers(state.cursorRow, state.cursorColumn);
        return;
    }
    handed = state;
    if (state.fd < 0) {
        withdrawScreenBytes();
        return;
    }
    handOverScreenBytes(state.fd, aroundCursor(leavingTextAroundCursor(state)),
                        aroundCursor(returningTextAroundCursor(state)), state.cursorRow,
                        state.cursorColumn);
}
