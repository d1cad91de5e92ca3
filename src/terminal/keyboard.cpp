#include "terminal/keyboard.hpp"

#include <cerrno>
#include <chrono>
#include <optional>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "signals/signals.hpp"
#include "terminal/delays.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/tty.hpp"

namespace {

enum class Arrival { readable, timedOut, disturbed, failed, ending };

// A wait that no resume or resize ends.
constexpr long UNDISTURBED = -1;

// Waits until `fd` can be read or `timeoutMs` passed (-1: no limit), with no wake-up in
// between. Stops and resizes taken while waiting are acted on here, and a SIGTERM or SIGHUP
// noted ends the wait (ending); once the terminal's resumes and resizes are no longer
// `resumesAndResizesShown`, the wait ends so that the screen can be shown again.
Arrival waitReadable(int fd, int timeoutMs, long resumesAndResizesShown = UNDISTURBED) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int left = timeoutMs;;) {
        if (actOnNotedSignals() == Noted::ending) {
            return Arrival::ending;
        }
        if (resumesAndResizesShown != UNDISTURBED &&
            terminalResumesAndResizes() != resumesAndResizesShown) {
            return Arrival::disturbed;
        }
        switch (waitUnlessSignalled(fd, POLLIN, left)) {
        case Readiness::ready:
            return Arrival::readable;
        case Readiness::timedOut:
            return Arrival::timedOut;
        case Readiness::interrupted:
            break;
        }
        if (timeoutMs >= 0) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            left = rest.count() > 0 ? static_cast<int>(rest.count()) : 0;
        }
    }
}

bool pollsReadable(int fd) {
    pollfd request{fd, POLLIN, 0};
    return poll(&request, 1, 0) > 0;
}

constexpr ssize_t READ_FAILED = -1;
constexpr ssize_t READ_ENDING = -2;

// One read of whatever is there, after the wait said it is. 0 at the end, READ_FAILED after
// a failure; a descriptor left non-blocking by the caller is waited on again, which a
// SIGTERM or SIGHUP ends (READ_ENDING).
ssize_t readSome(int fd, unsigned char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = read(fd, buffer, size);
        if (count >= 0) {
            return count;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (waitReadable(fd, -1) == Arrival::ending) {
                return READ_ENDING;
            }
        } else if (errno != EINTR) {
            return READ_FAILED;
        }
    }
}

// Appends the terminal bytes that arrive within `timeoutMs` (-1: waits for them). Nothing
// when none came in time, or the terminal has ended.
Arrival receiveTerminalBytes(Keyboard& keyboard, int timeoutMs,
                             long resumesAndResizesShown = UNDISTURBED) {
    if (keyboard.inputEnded) {
        return Arrival::timedOut;
    }
    if (Arrival arrival = waitReadable(keyboard.fd, timeoutMs, resumesAndResizesShown);
        arrival != Arrival::readable) {
        return arrival;
    }
    std::array<unsigned char, 256> bytes;
    ssize_t count = readSome(keyboard.fd, bytes.data(), bytes.size());
    if (count == READ_ENDING) {
        return Arrival::ending;
    }
    if (count < 0) {
        return Arrival::failed;
    }
    if (count == 0) {
        keyboard.inputEnded = true;
        return Arrival::timedOut;
    }
    std::size_t from = keyboard.typedAhead.size();
    keyboard.typedAhead.append(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::size_t>(count));
    takeTypedAhead(keyboard, from);
    if (keyboard.cursorReportOwed && holdsCursorReport(keyboard.typedAhead)) {
        keyboard.cursorReportOwed = false;
    }
    return Arrival::readable;
}

// The key of a wait that a failed read or a run that is ending cut short; none otherwise.
std::optional<Key> keyOfCutWait(Arrival arrival) {
    if (arrival == Arrival::failed) {
        return Key{KeyName::readFailed, 0};
    }
    if (arrival == Arrival::ending) {
        return Key{KeyName::runEnding, 0};
    }
    return std::nullopt;
}

Key takeTerminalKey(Keyboard& keyboard, bool moreMayFollow) {
    DecodedKey decoded =
        decodeTerminalKey(keyboard.typedAhead, keyboard.eraseCharacter, moreMayFollow);
    keyboard.typedAhead.erase(0, decoded.length);
    if (decoded.sequenceGoesOn) {
        keyboard.typedAhead.erase(0, restOfCutSequence(keyboard.typedAhead).length);
    }
    return decoded.key;
}

// The rest of a sequence longer than any key is dropped with it, through its final byte:
// the whole is one ignored key, and none of it becomes typed characters.
Key skipRestOfSequence(Keyboard& keyboard) {
    for (;;) {
        SequenceRest rest = restOfCutSequence(keyboard.typedAhead);
        keyboard.typedAhead.erase(0, rest.length);
        if (rest.ended) {
            return Key{KeyName::ignored, 0};
        }
        Arrival arrival = receiveTerminalBytes(keyboard, escapeWaitMs());
        if (arrival != Arrival::readable) {
            return keyOfCutWait(arrival).value_or(Key{KeyName::ignored, 0});
        }
    }
}

std::optional<Key> readTerminalKey(Keyboard& keyboard, long resumesAndResizesShown) {
    for (;;) {
        if (!keyboard.typedAhead.empty()) {
            DecodedKey decoded =
                decodeTerminalKey(keyboard.typedAhead, keyboard.eraseCharacter, true);
            if (decoded.length > 0) {
                keyboard.typedAhead.erase(0, decoded.length);
                return decoded.sequenceGoesOn ? skipRestOfSequence(keyboard) : decoded.key;
            }
            // An escape sequence so far: its rest comes at once or not at all.
            Arrival arrival = receiveTerminalBytes(keyboard, escapeWaitMs());
            if (arrival == Arrival::readable) {
                continue;
            }
            if (std::optional<Key> cut = keyOfCutWait(arrival)) {
                return cut;
            }
            return takeTerminalKey(keyboard, false);
        }
        Arrival arrival = receiveTerminalBytes(keyboard, -1, resumesAndResizesShown);
        if (arrival == Arrival::timedOut) {
            return Key{KeyName::endOfInput, 0};
        }
        if (arrival != Arrival::readable) {
            return keyOfCutWait(arrival); // none after a resume or a resize
        }
    }
}

std::optional<Key> readInputKey(Keyboard& keyboard, long resumesAndResizesShown) {
    if (keyboard.inputStart == keyboard.inputEnd) {
        if (keyboard.inputEnded) {
            return Key{KeyName::endOfInput, 0};
        }
        Arrival arrival = waitReadable(keyboard.fd, -1, resumesAndResizesShown);
        if (arrival != Arrival::readable) {
            return keyOfCutWait(arrival); // none after a resume or a resize
        }
        ssize_t count = readSome(keyboard.fd, keyboard.input.data(), keyboard.input.size());
        if (count < 0) {
            return keyOfCutWait(count == READ_ENDING ? Arrival::ending : Arrival::failed);
        }
        if (count == 0) {
            keyboard.inputEnded = true;
            return Key{KeyName::endOfInput, 0};
        }
        keyboard.inputStart = 0;
        keyboard.inputEnd = static_cast<std::size_t>(count);
    }
    return keyOfInputByte(keyboard.input[keyboard.inputStart++]);
}

// The bytes the terminal holds that came before raw mode, where the settings they came
// through turned CR into LF; none otherwise.
std::size_t cookedBytesWaiting(bool fromTerminal, int fd) {
    int waiting = 0;
    if (!fromTerminal || !terminalTurnedCrIntoLf(fd) || ioctl(fd, FIONREAD, &waiting) != 0) {
        return 0;
    }
    return waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

} // namespace

Keyboard makeKeyboard(bool fromTerminal, int fd, unsigned char eraseCharacter) {
    return Keyboard{
        fromTerminal, fd,   eraseCharacter, {}, cookedBytesWaiting(fromTerminal, fd), {}, 0, 0,
        false,        false};
}

void takeTypedAhead(Keyboard& keyboard, std::size_t from) {
    for (std::size_t at = from; at < keyboard.typedAhead.size() && keyboard.cookedBytesLeft > 0;
         ++at, --keyboard.cookedBytesLeft) {
        if (keyboard.typedAhead[at] == '\n') {
            keyboard.typedAhead[at] = '\r'; // the Enter it was
        }
    }
}

bool isKeyWaiting(Keyboard& keyboard) {
    if (keyboard.fromTerminal) {
        return !keyboard.typedAhead.empty() || pollsReadable(keyboard.fd);
    }
    return keyboard.inputStart < keyboard.inputEnd || keyboard.inputEnded ||
           pollsReadable(keyboard.fd);
}

Key readKey(Keyboard& keyboard) {
    return *readKeyUnlessDisturbed(keyboard, UNDISTURBED);
}

std::optional<Key> readKeyUnlessDisturbed(Keyboard& keyboard, long resumesAndResizesShown) {
    return keyboard.fromTerminal ? readTerminalKey(keyboard, resumesAndResizesShown)
                                 : readInputKey(keyboard, resumesAndResizesShown);
}

void discardTypedAhead(Keyboard& keyboard) {
    if (keyboard.fromTerminal) {
        tcflush(keyboard.fd, TCIFLUSH);
        keyboard.typedAhead.clear();
    }
}
