#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "console/number_format.hpp"
#include "failure/run_error.hpp"
#include "signals/signals.hpp"
#include "terminal/term.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/tty.hpp"
#include "terminal/writer.hpp"

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr int HIGHEST_COLOUR = 31;

// The terminal that shows the screen, opened afresh without blocking, so that a terminal
// nobody reads can never hold a write while a signal waits: standard output's terminal,
// or the controlling terminal when only standard input is one. Standard output itself
// when it cannot be opened again; -1 when there is no terminal.
int openScreenTerminal(const Console& console) {
    constexpr int FLAGS = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (console.outputIsConsole) {
        const char* name = ttyname(STDOUT_FILENO);
        int fd = name != nullptr ? open(name, FLAGS) : -1;
        // This fallback makes the screen descriptor standard output itself, which is why
        // endConsole compares the two before closing.
        return fd >= 0 ? fd : STDOUT_FILENO;
    }
    if (!console.inputIsConsole) {
        return -1;
    }
    int fd = open("/dev/tty", FLAGS);
    if (fd < 0) {
        const char* name = ttyname(STDIN_FILENO);
        fd = name != nullptr ? open(name, FLAGS) : -1;
    }
    return fd;
}

bool answered(const CursorPosition& position) {
    return position.row >= 1 && position.column >= 1;
}

// Where the screen terminal's cursor stands. With the keyboard on the same terminal, keys
// typed around the answer are kept for line entry; otherwise the terminal shows no typed
// bytes for the question, and keeps so until the end where the answer is late. A
// background job asks nothing: it may not set the terminal, and the answer would go to
// the job in the foreground.
CursorPosition findCursor(Console& console, int screenFd, bool inBackground) {
    if (screenFd < 0 || inBackground) {
        return {1, 1};
    }
    CursorPosition position{0, 0};
    auto asked = std::chrono::steady_clock::now();
    if (console.inputIsConsole) {
        std::size_t from = console.keyboard.typedAhead.size();
        position = askCursorPosition(screenFd, STDIN_FILENO, console.keyboard.typedAhead);
        takeTypedAhead(console.keyboard, from);
        if (!answered(position)) {
            console.cursorReport = {STDIN_FILENO, asked};
            console.keyboard.cursorReportOwed = true;
        }
    } else {
        int answerFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (answerFd >= 0 && enterQuietMode(answerFd)) {
            std::string notKeys;
            position = askCursorPosition(screenFd, answerFd, notKeys);
            if (answered(position)) {
                leaveRawMode();
            } else {
                console.cursorReport = {answerFd, asked};
                console.answerTerminal = answerFd;
            }
        }
        if (answerFd >= 0 && console.answerTerminal != answerFd) {
            close(answerFd);
        }
    }
    return answered(position) ? position : CursorPosition{1, 1};
}

// Whether the program was started as a background job of its terminal: the keyboard's,
// else the screen's.
bool startedInBackground(const Console& console) {
    if (console.inputIsConsole) {
        return terminalInBackground(STDIN_FILENO);
    }
    return console.outputIsConsole && terminalInBackground(STDOUT_FILENO);
}

void beginOperation(Console& console) {
    if (console.hasScreen) {
        scrollIfOwedFromStart(console.screen);
    }
}

// Every operation has reached the terminal before it returns. The state it leaves there
// is published, so that a stop, a suspend or a fatal signal restores the terminal with the
// cursor where the model has it. Printing acts on no signal: the waits and the label loop
// do.
void finishOperation(Console& console) {
    // A test console has a model but descriptor -1: its operations change the model and stop here.
    if (!console.hasScreen || console.view.fd < 0) {
        return;
    }
    // Showing comes before publishing, so the published state describes what the terminal has
    // already been sent.
    showScreen(console.view, console.screen);
    publishTerminalState(terminalState(console.view, console.screen));
}

// After a resume or a resize the terminal shows what others wrote or what the window made
// of the picture: the whole screen again, from the model.
void keepScreen(Console& console) {
    long resumesAndResizes = terminalResumesAndResizes();
    if (resumesAndResizes == console.resumesAndResizesShown) {
        return;
    }
    console.resumesAndResizesShown = resumesAndResizes;
    if (console.hasScreen && console.view.fd >= 0) {
        scrollIfOwedFromStart(console.screen);
        repaintScreen(console.view, console.screen);
        publishTerminalState(terminalState(console.view, console.screen));
    }
}

void streamLineEnd(Console& console, std::string& bytes) {
    bytes += LINE_END;
    console.streamColumn = 1;
}

// The column advances by bytes: five bytes from column 1 leave it at 6. Nothing is written until
// the caller passes `bytes` on.
void streamText(Console& console, std::string& bytes, std::string_view text) {
    bytes += text;
    console.streamColumn += static_cast<int>(text.size());
}

// A print item on the redirected stream with its line ends, in one write. A short item (a
// dot of the label run) is put together on the stack.
void streamItem(Console& console, std::string_view text, bool lineEndBefore, bool lineEndAfter) {
    constexpr std::size_t SHORT_ITEM = 60;
    std::array<char, SHORT_ITEM + 2 * LINE_END.size()> shortBytes;
    std::string longBytes;
    std::size_t length = text.size() + LINE_END.size() * (lineEndBefore + lineEndAfter);
    if (text.size() > SHORT_ITEM) {
        longBytes.resize(length);
    }
    char* start = text.size() > SHORT_ITEM ? longBytes.data() : shortBytes.data();
    char* at = start;
    if (lineEndBefore) {
        at = std::copy(LINE_END.begin(), LINE_END.end(), at);
        console.streamColumn = 1;
    }
    at = std::copy(text.begin(), text.end(), at);
    console.streamColumn += static_cast<int>(text.size());
    if (lineEndAfter) {
        std::copy(LINE_END.begin(), LINE_END.end(), at);
        console.streamColumn = 1;
    }
    writeToStandardOutput(console, std::string_view(start, length));
}

void placePrintItem(Console& console, std::string_view text, bool lineEndAfter) {
    beginOperation(console);
    if (console.outputIsConsole) {
        placeItem(console.screen, text);
        if (lineEndAfter) {
            moveToNextRow(console.screen);
        }
    } else {
        streamItem(console, text,
                   itemNeedsLineEnd(console.streamColumn, console.screen.width, text.size()),
                   lineEndAfter);
    }
    finishOperation(console);
}

} // namespace

Console startConsole() {
    Console console{};
    console.inputIsConsole = isatty(STDIN_FILENO) == 1;
    console.outputIsConsole = isatty(STDOUT_FILENO) == 1;
    console.output = openOutputStream(STDOUT_FILENO);
    console.streamColumn = 1;
    console.cursorReport = {NO_OWED_REPORT, {}};
    console.answerTerminal = -1;
    // A background job leaves the terminal's settings to the job in the foreground.
    bool inBackground = startedInBackground(console);
    unsigned char erase = DEFAULT_ERASE;
    if (console.inputIsConsole) {
        erase = terminalEraseCharacter(STDIN_FILENO);
        if (!inBackground) {
            enterRawMode(STDIN_FILENO);
        }
    }
    console.keyboard = makeKeyboard(console.inputIsConsole, STDIN_FILENO, erase);
    console.hasScreen = console.inputIsConsole || console.outputIsConsole;
    int screenFd = openScreenTerminal(console);
    TerminalSize size = terminalSize(screenFd);
    CursorPosition cursor = findCursor(console, screenFd, inBackground);
    console.screen = makeScreen(size.width, size.height, cursor.row, cursor.column);
    console.view = makeScreenView(screenFd, console.screen);
    console.resumesAndResizesShown = terminalResumesAndResizes();
    finishOperation(console);
    return console;
}

void endConsole(Console& console) {
    int screenFd = console.view.fd;
    if (screenFd >= 0) {
        writeToTerminal(console.view,
                        controlBytes(leavingText(terminalState(console.view, console.screen))));
        publishTerminalState(NO_TERMINAL);
        console.view.fd = -1;
        if (screenFd != STDOUT_FILENO) {
            close(screenFd);
        }
    }
    if (console.inputIsConsole || console.answerTerminal >= 0) {
        leaveRawMode();
    }
    if (console.answerTerminal >= 0) {
        close(console.answerTerminal);
        console.answerTerminal = -1;
    }
    console.cursorReport.fd = NO_OWED_REPORT;
    closeOutputStream(console.output);
}

void takeLateCursorReport(Console& console) {
    if (console.inputIsConsole && !console.keyboard.cursorReportOwed) {
        return; // the keyboard has read it
    }
    takeOwedCursorReport(console.cursorReport);
    console.cursorReport.fd = NO_OWED_REPORT;
    console.keyboard.cursorReportOwed = false;
}

Console makeTestConsole(int width, int height, bool outputIsConsole, int outputFd, int inputFd) {
    Console console{};
    console.inputIsConsole = false;
    console.outputIsConsole = outputIsConsole;
    console.hasScreen = true;
    console.output = OutputStream{outputFd, outputFd, OutputWay::direct};
    console.streamColumn = 1;
    console.screen = makeScreen(width, height, 1, 1);
    console.view = makeScreenView(-1, console.screen);
    console.keyboard = makeKeyboard(false, inputFd, DEFAULT_ERASE);
    console.cursorReport = {NO_OWED_REPORT, {}};
    console.answerTerminal = -1;
    return console;
}

void setForeground(Console& console, int colour) {
    // Checked before the model is touched, so a refused colour leaves the old one in force: 31
    // passes, 32 and -1 raise.
    if (colour < 0 || colour > HIGHEST_COLOUR) {
        raiseRunError(ILLEGAL_FUNCTION_CALL, ErrorPlace::consoleColour);
    }
    beginOperation(console);
    console.screen.foreground = colour;
    finishOperation(console);
}

void clearScreen(Console& console) {
    beginOperation(console);
    // With redirected output the model keeps its cells and no bytes are written.
    if (console.outputIsConsole) {
        clearCells(console.screen);
    }
    finishOperation(console);
}

void writeAtCursor(Console& console, std::string_view text) {
    if (console.outputIsConsole) {
        screenWriteAtCursor(console, text);
        return;
    }
    beginOperation(console);
    std::string bytes;
    streamText(console, bytes, text);
    writeToStandardOutput(console, bytes);
    finishOperation(console);
}

void writeLineEnd(Console& console) {
    if (console.outputIsConsole) {
        screenWriteLineEnd(console);
        return;
    }
    beginOperation(console);
    std::string bytes;
    streamLineEnd(console, bytes);
    writeToStandardOutput(console, bytes);
    finishOperation(console);
}

void moveCursor(Console& console, int row, int column) {
    // A redirected stream has no cursor to move, so the request is dropped and streamColumn stays
    // as it is.
    if (console.outputIsConsole) {
        screenMoveCursor(console, row, column);
    }
}

void printItem(Console& console, std::string_view text) {
    placePrintItem(console, text, false);
}

void printLine(Console& console, std::string_view text) {
    placePrintItem(console, text, true);
}

void printNumber(Console& console, float value) {
    placePrintItem(console, formatNumber(value) + " ", false);
}

void ringBell(Console& console) {
    writeToStandardOutput(console, "\a");
}

void writeToStandardOutput(Console& console, std::string_view bytes) {
    writeToStream(console.output, bytes); // a standard output that fails is not reported
}

void screenWriteAtCursor(Console& console, std::string_view text) {
    if (!console.hasScreen) {
        return;
    }
    beginOperation(console);
    placeText(console.screen, text);
    finishOperation(console);
}

void screenWriteLineEnd(Console& console) {
    if (!console.hasScreen) {
        return;
    }
    beginOperation(console);
    moveToNextRow(console.screen);
    finishOperation(console);
}

void screenMoveCursor(Console& console, int row, int column) {
    if (!console.hasScreen) {
        return;
    }
    beginOperation(console);
    placeCursor(console.screen, row, column);
    finishOperation(console);
}

void screenShowFunctionKeyLine(Console& console, bool on) {
    if (!console.hasScreen) {
        return;
    }
    beginOperation(console);
    // drawBottomRow is given only the screen, so the new setting must be stored there before the
    // row is drawn.
    console.screen.functionKeyLine = on;
    drawBottomRow(console.screen);
    finishOperation(console);
}

Key readKeyKeepingScreen(Console& console) {
    for (;;) {
        keepScreen(console);
        if (std::optional<Key> key =
                readKeyUnlessDisturbed(console.keyboard, console.resumesAndResizesShown)) {
            return *key;
        }
    }
}

Noted actOnNotedSignalsKeepingScreen(Console& console) {
    if (actOnNotedSignals() == Noted::ending) {
        return Noted::ending;
    }
    keepScreen(console);
    return Noted::goOn;
}

void showCursor(Console& console, CursorShape shape) {
    if (!console.hasScreen) {
        return;
    }
    scrollIfOwedFromStart(console.screen);
    console.view.cursorVisible = true;
    console.view.cursorShape = shape == CursorShape::block ? BLOCK_CURSOR : UNDERLINE_CURSOR;
    finishOperation(console);
}

void hideCursor(Console& console) {
    if (!console.hasScreen) {
        return;
    }
    scrollIfOwedFromStart(console.screen);
    console.view.cursorVisible = false;
    finishOperation(console);
}
