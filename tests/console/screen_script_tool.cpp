// Runs a scripted sequence of console operations on the real terminal, writes the screen
// model it ended with to a file, waits for a key and ends as the program does.
//
//   screen_script_tool scroll|paint <dump file>
//
// The dump: "W H row column process-id", the bytes typed ahead of the start in hexadecimal (or
// "-"), then one line per row with six hexadecimal digits per cell: character, foreground,
// background (one digit), and 1 for a known cell or 0.

#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "console/console.hpp"
#include "driver/guarded_run.hpp"
#include "driver/process_start.hpp"
#include "driver/stop.hpp"
#include "failure/run_error.hpp"
#include "support/hex.hpp"
#include "terminal/keyboard.hpp"

namespace {

// Leaves the bottom row as the terminal had it: lines scroll the text area, and the rows
// above the first text keep what the terminal showed, scrolled with it.
void scrollScript(Console& console) {
    setForeground(console, 10);
    printItem(console, "first");
    for (int line = 1; line <= 20; ++line) {
        setForeground(console, 9 + line % 7);
        printLine(console, "line " + std::to_string(line));
    }
    printItem(console, "last");
}

// Colours, clears, items that fit or not, wrapping, scrolling past the text area, glyphs.
void paintScript(Console& console) {
    int width = console.screen.width;
    setForeground(console, 13);
    clearScreen(console);
    printLine(console, "TAGSMITH screen script");
    setForeground(console, 12);
    printItem(console, std::string(static_cast<std::size_t>(width - 20), '-'));
    printItem(console, "twenty characters!!!"); // fits exactly
    printItem(console, "next row");
    setForeground(console, 15);
    printItem(console, std::string(static_cast<std::size_t>(width - 19), '='));
    printItem(console, "does not fit here!!!");
    writeLineEnd(console);
    setForeground(console, 7);
    printItem(console, std::string(static_cast<std::size_t>(width + 15), 'w')); // wraps
    printLine(console, "");
    setForeground(console, 20); // blinking red
    printItem(console, "blink");
    setForeground(console, 3);
    writeAtCursor(console, " \xC9\xCD\xBB\x01\xB0\xDB cp437");
    writeLineEnd(console);
    setForeground(console, 11);
    printNumber(console, 12345678.0F);
    printNumber(console, 42.0F);
    printNumber(console, -3.0F);
    printLine(console, "");
    setForeground(console, 14);
    for (int dot = 0; dot < 3 * width + 7; ++dot) {
        printItem(console, ".");
    }
    writeLineEnd(console);
    for (int line = 1; line < console.screen.height + 5; ++line) {
        setForeground(console, line % 16);
        printLine(console, "scrolled line " + std::to_string(line));
    }
    screenShowFunctionKeyLine(console, true);
    setForeground(console, 2);
    printItem(console, "end");
    moveCursor(console, console.screen.height - 3, 5);
}

void dumpModel(const Console& console, const char* path) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return;
    }
    const Screen& screen = console.screen;
    std::fprintf(file, "%d %d %d %d %d\n", screen.width, screen.height, screen.row, screen.column,
                 static_cast<int>(getpid()));
    if (console.keyboard.typedAhead.empty()) {
        std::fputs("-", file);
    }
    std::fputs(hexOf(console.keyboard.typedAhead).c_str(), file);
    std::fputs("\n", file);
    for (int row = 1; row <= screen.height; ++row) {
        for (int column = 1; column <= screen.width; ++column) {
            const Cell& cell = cellAt(screen, row, column);
            std::fprintf(file, "%02x%02x%x%d", cell.character, cell.foreground,
                         cell.background & 15, cell.known ? 1 : 0);
        }
        std::fputs("\n", file);
    }
    // Written whole before the test reads it.
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: screen_script_tool scroll|paint <dump file>\n", stderr);
        return 2;
    }
    std::string script = argv[1];
    std::string dumpPath = argv[2];
    startProcess();
    RunState run{startConsole(), {}, {}, {}};
    return runGuarded(run, [&script, &dumpPath](RunState& state) {
        Console& running = state.console;
        if (script == "scroll") {
            scrollScript(running);
        } else {
            paintScript(running);
        }
        dumpModel(running, (dumpPath + ".new").c_str());
        std::rename((dumpPath + ".new").c_str(), dumpPath.c_str());
        readKey(running.keyboard);
    });
}
