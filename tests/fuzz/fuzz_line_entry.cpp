// Arbitrary key bytes into line entry: first as redirected standard input through whole
// entries until the input ends, then key by key into the editor, as redirected bytes and as
// terminal bytes, checking the state of the line after every key.
//
// The first byte of an input chooses the screen size, whether standard output is the
// console, and the prompt; the rest are the keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/line_entry.hpp"
#include "failure/run_error.hpp"
#include "fuzz_support.hpp"
#include "terminal/keys.hpp"

namespace {

// Larger inputs would not fit into a pipe that nobody reads while it is filled.
constexpr std::size_t MAX_KEYS = 32768;
constexpr unsigned char TERMINAL_ERASE = 127;

struct Setup {
    int width;
    int height;
    bool outputIsConsole;
    std::string prompt;
};

Setup setupOf(unsigned char choice) {
    static constexpr int SIZES[4][2] = {{80, 25}, {40, 12}, {12, 4}, {80, 25}};
    Setup setup{SIZES[choice & 3][0], SIZES[choice & 3][1], (choice & 4) == 0, ""};
    switch ((choice >> 3) & 3) {
    case 0:
        setup.prompt = "Label file name : ";
        break;
    case 1: // ends one column before the right edge
        setup.prompt = std::string(static_cast<std::size_t>(setup.width - 1), 'p');
        break;
    case 2: // ends exactly at the right edge
        setup.prompt = std::string(static_cast<std::size_t>(setup.width), 'p');
        break;
    default:
        break;
    }
    return setup;
}

int nullOutput() {
    static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        failFuzzCheck("cannot open /dev/null");
    }
    return fd;
}

// A pipe that holds `bytes` and then ends; returns its read end.
int inputHolding(std::string_view bytes) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failFuzzCheck("cannot make a pipe");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = write(ends[1], bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            failFuzzCheck("cannot fill the input pipe");
        }
        written += static_cast<std::size_t>(count);
    }
    close(ends[1]);
    return ends[0];
}

void checkText(const std::string& text) {
    if (text.size() > MAX_ANSWER_LENGTH) {
        failFuzzCheck("a line of " + std::to_string(text.size()) + " characters");
    }
    if (text.find('\0') != std::string::npos) {
        failFuzzCheck("a line holding the character 0");
    }
}

void checkEntry(const Console& console, const LineEntry& entry) {
    checkText(entry.line);
    if (entry.editPos > entry.line.size()) {
        failFuzzCheck("edit position " + std::to_string(entry.editPos) + " past a line of " +
                      std::to_string(entry.line.size()));
    }
    if (entry.pending.size() > MAX_PENDING) {
        failFuzzCheck(std::to_string(entry.pending.size()) + " characters pending");
    }
    const Screen& screen = console.screen;
    if (console.hasScreen && (screen.row < 1 || screen.row > screen.height - 1 ||
                              screen.column < 1 || screen.column > screen.width + 1)) {
        failFuzzCheck("cursor outside the text area at " + std::to_string(screen.row) + "," +
                      std::to_string(screen.column));
    }
}

// Whole entries, one after another, until the input ends.
void enterAnswers(const Setup& setup, std::string_view keys) {
    int input = inputHolding(keys);
    Console console =
        makeTestConsole(setup.width, setup.height, setup.outputIsConsole, nullOutput(), input);
    for (;;) {
        try {
            checkText(promptedLineEntry(console, setup.prompt).value()); // no signal here
        } catch (const BreakKeyPressed&) {
            // The run would end here; the next entry takes the rest of the input.
        } catch (const RunError& error) {
            if (error.code != INPUT_PAST_END) {
                failFuzzCheck("line entry ended with code " + std::to_string(error.code));
            }
            break;
        }
    }
    close(input);
}

// Drives the editor key by key, starting a new entry after Enter or a break.
struct KeyDriver {
    const Setup& setup;
    int input;
    Console console;
    LineEntry entry;

    explicit KeyDriver(const Setup& chosen)
        : setup(chosen), input(inputHolding("")),
          console(makeTestConsole(setup.width, setup.height, setup.outputIsConsole, nullOutput(),
                                  input)),
          entry(beginLineEntry(console, setup.prompt)) {}
    KeyDriver(const KeyDriver&) = delete;
    KeyDriver& operator=(const KeyDriver&) = delete;
    ~KeyDriver() { close(input); }

    void act(Key key) {
        EntryStep step = EntryStep::goOn;
        try {
            step = actOnKey(console, entry, key);
        } catch (const BreakKeyPressed&) {
            step = EntryStep::breakKey;
        }
        checkEntry(console, entry);
        if (step != EntryStep::goOn) {
            entry = beginLineEntry(console, setup.prompt);
        }
    }
};

void actOnInputBytes(const Setup& setup, std::string_view keys) {
    KeyDriver driver(setup);
    for (char byte : keys) {
        driver.act(keyOfInputByte(static_cast<unsigned char>(byte)));
    }
}

void actOnTerminalBytes(const Setup& setup, std::string_view keys) {
    KeyDriver driver(setup);
    while (!keys.empty()) {
        DecodedKey waiting = decodeTerminalKey(keys, TERMINAL_ERASE, true);
        DecodedKey decoded = decodeTerminalKey(keys, TERMINAL_ERASE, false);
        if (waiting.length > keys.size() || decoded.length == 0 || decoded.length > keys.size()) {
            failFuzzCheck("a terminal key of " + std::to_string(decoded.length) + " bytes out of " +
                          std::to_string(keys.size()));
        }
        driver.act(decoded.key);
        keys.remove_prefix(decoded.length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Setup setup = setupOf(data[0]);
    std::string_view keys(reinterpret_cast<const char*>(data + 1),
                          size - 1 < MAX_KEYS ? size - 1 : MAX_KEYS);
    enterAnswers(setup, keys);
    actOnInputBytes(setup, keys);
    actOnTerminalBytes(setup, keys);
    return 0;
}
