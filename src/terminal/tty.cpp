#include "terminal/tty.hpp"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <string_view>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long a restore waits for a terminal that takes nothing.
constexpr long HASTY_WAIT_MS = 400;
constexpr long MS_PER_S = 1000;
constexpr long NS_PER_MS = 1'000'000;

// The keyboard terminal as it was found, while the program holds it in raw mode: the
// settings are written before the descriptor that publishes them.
struct HeldTerminal {
    termios found{};
    std::atomic<int> fd{-1};
};
HeldTerminal held;

// The screen state in two slots: the main flow writes the one not published, then
// publishes it.
struct PublishedScreen {
    TerminalState slots[2]{NO_TERMINAL, NO_TERMINAL};
    std::atomic<int> current{0};
};
PublishedScreen screen;

static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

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

long millisecondsNow() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * MS_PER_S + time.tv_nsec / NS_PER_MS;
}

// What the terminal takes within a short while, with async-signal-safe calls only.
void writeSoon(int fd, std::string_view bytes) {
    long start = millisecondsNow();
    for (long waited = 0; !bytes.empty() && waited < HASTY_WAIT_MS;
         waited = millisecondsNow() - start) {
        pollfd output{fd, POLLOUT, 0};
        int ready = poll(&output, 1, static_cast<int>(HASTY_WAIT_MS - waited));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
        if (ready < 0) {
            continue;
        }
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || (errno != EINTR && errno != EAGAIN)) {
            return;
        }
    }
}

const TerminalState& publishedScreen() {
    return screen.slots[screen.current.load(std::memory_order_acquire)];
}

} // namespace

bool enterRawMode(int fd) {
    termios found{};
    if (tcgetattr(fd, &found) != 0 || !setSettings(fd, rawSettings(found))) {
        return false;
    }
    held.found = found;
    held.fd.store(fd, std::memory_order_release);
    return true;
}

void leaveRawMode() {
    int fd = held.fd.exchange(-1, std::memory_order_acq_rel);
    if (fd >= 0) {
        setSettings(fd, held.found);
    }
}

namespace {

// The settings found: those saved by raw mode for its terminal, the current ones otherwise.
bool foundSettings(int fd, termios& settings) {
    if (held.fd.load(std::memory_order_acquire) == fd) {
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
    int next = 1 - screen.current.load(std::memory_order_relaxed);
    screen.slots[next] = state;
    screen.current.store(next, std::memory_order_release);
}

void restoreTerminal() {
    const TerminalState& state = publishedScreen();
    if (state.fd >= 0) {
        writeSoon(state.fd, controlBytes(leavingText(state)));
    }
    int fd = held.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setSettings(fd, held.found);
    }
}

void reclaimTerminal() {
    int fd = held.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setSettings(fd, rawSettings(held.found));
    }
    const TerminalState& state = publishedScreen();
    if (state.fd >= 0) {
        writeSoon(state.fd, controlBytes(returningText(state)));
    }
}
