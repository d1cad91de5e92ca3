#include "signals/restore.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr long MS_PER_S = 1000;
constexpr long NS_PER_MS = 1'000'000;

// The settings are written before the descriptor that publishes them.
struct HeldSettings {
    termios leaving{};
    termios returning{};
    std::atomic<int> fd{-1};
};
HeldSettings settings;

struct ScreenBytes {
    int fd;
    std::array<char, RESTORE_BYTES_SIZE> leaving;
    std::size_t leavingLength;
    std::array<char, RESTORE_BYTES_SIZE> returning;
    std::size_t returningLength;
};

// The screen bytes in two slots: the main flow writes the one not published, then
// publishes it.
struct PublishedScreenBytes {
    ScreenBytes slots[2]{{-1, {}, 0, {}, 0}, {-1, {}, 0, {}, 0}};
    std::atomic<int> current{0};
};
PublishedScreenBytes screen;

static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

std::size_t copyBytes(std::array<char, RESTORE_BYTES_SIZE>& into, std::string_view bytes) {
    std::size_t length = bytes.size() < into.size() ? bytes.size() : into.size();
    std::copy_n(bytes.data(), length, into.data());
    return length;
}

const ScreenBytes& publishedScreenBytes() {
    return screen.slots[screen.current.load(std::memory_order_acquire)];
}

void setSettings(int fd, const termios& wanted) {
    while (tcsetattr(fd, TCSANOW, &wanted) != 0 && errno == EINTR) {
    }
}

long millisecondsNow() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * MS_PER_S + time.tv_nsec / NS_PER_MS;
}

// What the terminal takes within a short while, with async-signal-safe calls only.
void writeSoon(int fd, std::string_view bytes) {
    long start = millisecondsNow();
    for (long waited = 0; !bytes.empty() && waited < SLOW_READER_WAIT_MS;
         waited = millisecondsNow() - start) {
        pollfd output{fd, POLLOUT, 0};
        int ready = poll(&output, 1, static_cast<int>(SLOW_READER_WAIT_MS - waited));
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

} // namespace

void handOverSettings(int fd, const termios& leaving, const termios& returning) {
    settings.leaving = leaving;
    settings.returning = returning;
    settings.fd.store(fd, std::memory_order_release);
}

void withdrawSettings() {
    settings.fd.store(-1, std::memory_order_release);
}

void handOverScreenBytes(int fd, std::string_view leaving, std::string_view returning) {
    int next = 1 - screen.current.load(std::memory_order_relaxed);
    ScreenBytes& slot = screen.slots[next];
    slot.fd = fd;
    slot.leavingLength = copyBytes(slot.leaving, leaving);
    slot.returningLength = copyBytes(slot.returning, returning);
    screen.current.store(next, std::memory_order_release);
}

void withdrawScreenBytes() {
    handOverScreenBytes(-1, {}, {});
}

void letGoOfTerminal() {
    const ScreenBytes& bytes = publishedScreenBytes();
    if (bytes.fd >= 0) {
        writeSoon(bytes.fd, std::string_view(bytes.leaving.data(), bytes.leavingLength));
    }
    int fd = settings.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setSettings(fd, settings.leaving);
    }
}

void takeTerminalBack() {
    int fd = settings.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setSettings(fd, settings.returning);
    }
    const ScreenBytes& bytes = publishedScreenBytes();
    if (bytes.fd >= 0) {
        writeSoon(bytes.fd, std::string_view(bytes.returning.data(), bytes.returningLength));
    }
}
