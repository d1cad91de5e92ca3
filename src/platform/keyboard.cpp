#include "platform/keyboard.hpp"

#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "failure/run_error.hpp"
#include "platform/tty.hpp"

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int ESCAPE_WAIT_MS = 50;
// A blocking wait wakes up this often to act on signals noted meanwhile.
constexpr int SIGNAL_CHECK_MS = 200;

enum class Readiness { readable, timedOut };

// Waits until `fd` can be read or `timeoutMs` passed (-1: no limit). Signals noted while
// waiting are acted on here.
Readiness waitReadable(int fd, int timeoutMs) {
    int left = timeoutMs;
    for (;;) {
        checkPendingSignals();
        int slice = left < 0 || left > SIGNAL_CHECK_MS ? SIGNAL_CHECK_MS : left;
        pollfd request{fd, POLLIN, 0};
        int ready = poll(&request, 1, slice);
        if (ready > 0) {
            return Readiness::readable;
        }
        if (ready < 0 && errno != EINTR && errno != EAGAIN) {
            return Readiness::readable; // the read that follows reports the fault
        }
        if (ready == 0 && left >= 0) {
            left -= slice;
            if (left <= 0) {
                return Readiness::timedOut;
            }
        }
    }
}

bool pollsReadable(int fd) {
    pollfd request{fd, POLLIN, 0};
    return poll(&request, 1, 0) > 0;
}

// One read of whatever is there. 0 at the end, -1 after a failure; EINTR and EAGAIN are
// waited out.
ssize_t readSome(int fd, unsigned char* buffer, std::size_t size) {
    for (;;) {
        ssize_t count = read(fd, buffer, size);
        if (count >= 0) {
            return count;
        }
        if (errno == EINTR) {
            checkPendingSignals();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitReadable(fd, -1);
        } else {
            return -1;
        }
    }
}

// Appends the terminal bytes that arrive within `timeoutMs` (-1: waits for them). False
// when none came in time, or the terminal has ended.
bool receiveTerminalBytes(Keyboard& keyboard, int timeoutMs) {
    if (keyboard.inputEnded || waitReadable(keyboard.fd, timeoutMs) == Readiness::timedOut) {
        return false;
    }
    std::array<unsigned char, 256> bytes;
    ssize_t count = readSome(keyboard.fd, bytes.data(), bytes.size());
    if (count < 0) {
        raiseRunError(DEVICE_IO_ERROR, ErrorPlace::lineEntryRead);
    }
    if (count == 0) {
        keyboard.inputEnded = true;
        return false;
    }
    keyboard.typedAhead.append(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::size_t>(count));
    return true;
}

Key takeTerminalKey(Keyboard& keyboard, bool moreMayFollow) {
    DecodedKey decoded =
        decodeTerminalKey(keyboard.typedAhead, keyboard.eraseCharacter, moreMayFollow);
    keyboard.typedAhead.erase(0, decoded.length);
    return decoded.key;
}

Key readTerminalKey(Keyboard& keyboard) {
    for (;;) {
        if (!keyboard.typedAhead.empty()) {
            DecodedKey decoded =
                decodeTerminalKey(keyboard.typedAhead, keyboard.eraseCharacter, true);
            if (decoded.length > 0) {
                keyboard.typedAhead.erase(0, decoded.length);
                return decoded.key;
            }
            // An escape sequence so far: its rest comes at once or not at all.
            if (!receiveTerminalBytes(keyboard, ESCAPE_WAIT_MS)) {
                return takeTerminalKey(keyboard, false);
            }
        } else if (!receiveTerminalBytes(keyboard, -1)) {
            return Key{KeyName::endOfInput, 0};
        }
    }
}

Key readInputKey(Keyboard& keyboard) {
    if (keyboard.inputStart == keyboard.inputEnd) {
        if (keyboard.inputEnded) {
            return Key{KeyName::endOfInput, 0};
        }
        waitReadable(keyboard.fd, -1);
        ssize_t count = readSome(keyboard.fd, keyboard.input.data(), keyboard.input.size());
        if (count < 0) {
            raiseRunError(DEVICE_IO_ERROR, ErrorPlace::lineEntryRead);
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

} // namespace

Keyboard makeKeyboard(bool fromTerminal, int fd, unsigned char eraseCharacter) {
    return Keyboard{fromTerminal, fd, eraseCharacter, {}, {}, 0, 0, false};
}

bool isKeyWaiting(Keyboard& keyboard) {
    if (keyboard.fromTerminal) {
        return !keyboard.typedAhead.empty() || pollsReadable(keyboard.fd);
    }
    return keyboard.inputStart < keyboard.inputEnd || keyboard.inputEnded ||
           pollsReadable(keyboard.fd);
}

Key readKey(Keyboard& keyboard) {
    return keyboard.fromTerminal ? readTerminalKey(keyboard) : readInputKey(keyboard);
}

void discardTypedAhead(Keyboard& keyboard) {
    if (keyboard.fromTerminal) {
        tcflush(keyboard.fd, TCIFLUSH);
        keyboard.typedAhead.clear();
    }
}
