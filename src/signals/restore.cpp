/*
 * Holds what it takes to give a terminal up and take it back: two sets of settings, and screen
 * bytes with two numbers set between them. All of it sits in static storage, read through
 * lock-free atomics, so a way out needs no lock or allocation. The main flow fills in the data
 * first and publishes it with a release store; letGoOfTerminal and takeTerminalBack load it with
 * acquire. A descriptor of -1 means nothing is held.
 */
#include "signals/restore.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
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

struct HeldPart {
    std::array<char, RESTORE_PART_SIZE> bytes;
    std::size_t length;
};

struct HeldBytes {
    HeldPart before;
    HeldPart between;
    HeldPart after;
};

struct ScreenBytes {
    int fd;
    HeldBytes leaving;
    HeldBytes returning;
};

// The screen bytes in two slots: the main flow writes the one not published, then
// publishes it together with the numbers in one word (the slot in its top bit), which the
// numbers alone then change.
struct PublishedScreenBytes {
    // Both descriptors start at -1 and the word at slot 0, so a way out before any hand-over
    // writes nothing.
    ScreenBytes slots[2]{{-1, {}, {}}, {-1, {}, {}}};
    int current = 0; // the main flow's copy of the published slot
    std::atomic<std::uint64_t> word{0};
};
PublishedScreenBytes screen;

static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "read from signal handlers");

constexpr int SLOT_SHIFT = 63;
constexpr int FIRST_SHIFT = 32;
// 31 bits, as the top bit is the slot's; enough for any int that is not negative.
constexpr std::uint64_t FIRST_MASK = 0x7FFF'FFFF;
constexpr std::uint64_t SECOND_MASK = 0xFFFF'FFFF;

// Slot 1 with the numbers 5 and 12 gives 0x8000'0005'0000'000C.
std::uint64_t wordOf(int slot, int first, int second) {
    return static_cast<std::uint64_t>(slot) << SLOT_SHIFT |
           (static_cast<std::uint64_t>(first) & FIRST_MASK) << FIRST_SHIFT |
           (static_cast<std::uint64_t>(second) & SECOND_MASK);
}

void hold(HeldPart& part, std::string_view bytes) {
    // A part longer than RESTORE_PART_SIZE is cut to it without notice.
    part.length = std::min(bytes.size(), part.bytes.size());
    std::copy_n(bytes.data(), part.length, part.bytes.data());
}

void hold(HeldBytes& held, const BytesAroundNumbers& bytes) {
    hold(held.before, bytes.before);
    hold(held.between, bytes.between);
    hold(held.after, bytes.after);
}

// What a way out writes, put together without allocating: the parts and the numbers.
struct WrittenBytes {
    // Three full parts and two numbers of at most ten digits each (the masks allow up to
    // 4294967295), so the appends need no bounds check.
    std::array<char, 3 * RESTORE_PART_SIZE + 2 * 10> bytes;
    std::size_t length = 0;
};

void append(WrittenBytes& out, const HeldPart& part) {
    std::copy_n(part.bytes.data(), part.length, out.bytes.data() + out.length);
    out.length += part.length;
}

void appendDecimal(WrittenBytes& out, std::uint64_t number) {
    char digits[10];
    std::size_t count = 0;
    // Digits come out last first and are then copied backwards: 120 is gathered as 0, 2, 1.
    // Testing after the first digit makes zero print as "0".
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && count < sizeof digits);
    while (count > 0) {
        out.bytes[out.length++] = digits[--count];
    }
}

WrittenBytes bytesWithNumbers(const HeldBytes& held, std::uint64_t word) {
    WrittenBytes out;
    append(out, held.before);
    // The shift brings the slot bit down to bit 31, where the mask drops it.
    appendDecimal(out, word >> FIRST_SHIFT & FIRST_MASK);
    append(out, held.between);
    appendDecimal(out, word & SECOND_MASK);
    append(out, held.after);
    return out;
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
            // The loop's step measures the time again, so repeated interruptions cannot stretch
            // the total wait.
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

// The screen bytes of a way out, `leaving` or returning, when any are held.
void writeScreenBytes(bool leaving) {
    // A single load gives the slot and both numbers, so the numbers always belong to the bytes
    // they are put between.
    std::uint64_t word = screen.word.load(std::memory_order_acquire);
    const ScreenBytes& held = screen.slots[word >> SLOT_SHIFT];
    if (held.fd >= 0) {
        WrittenBytes out = bytesWithNumbers(leaving ? held.leaving : held.returning, word);
        writeSoon(held.fd, std::string_view(out.bytes.data(), out.length));
    }
}

} // namespace

bool setTerminalSettings(int fd, const termios& wanted) {
    while (tcsetattr(fd, TCSANOW, &wanted) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

void handOverSettings(int fd, const termios& leaving, const termios& returning) {
    settings.leaving = leaving;
    settings.returning = returning;
    settings.fd.store(fd, std::memory_order_release);
}

void withdrawSettings() {
    settings.fd.store(-1, std::memory_order_release);
}

void handOverScreenBytes(int fd, const BytesAroundNumbers& leaving,
                         const BytesAroundNumbers& returning, int first, int second) {
    // A handler that interrupts the copying still finds the earlier slot whole; the store of the
    // word switches to the new bytes and numbers at once.
    int next = 1 - screen.current;
    ScreenBytes& slot = screen.slots[next];
    slot.fd = fd;
    hold(slot.leaving, leaving);
    hold(slot.returning, returning);
    screen.current = next;
    screen.word.store(wordOf(next, first, second), std::memory_order_release);
}

void handOverScreenNumbers(int first, int second) {
    // Reads the plain `current`, so this belongs to the main flow, like the hand-over.
    screen.word.store(wordOf(screen.current, first, second), std::memory_order_release);
}

void withdrawScreenBytes() {
    handOverScreenBytes(-1, {}, {}, 0, 0);
}

void letGoOfTerminal() {
    // The screen bytes go out before the settings change; takeTerminalBack runs the two steps in
    // the opposite order.
    writeScreenBytes(true);
    int fd = settings.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setTerminalSettings(fd, settings.leaving);
    }
}

void takeTerminalBack() {
    int fd = settings.fd.load(std::memory_order_acquire);
    if (fd >= 0) {
        setTerminalSettings(fd, settings.returning);
    }
    writeScreenBytes(false);
}
