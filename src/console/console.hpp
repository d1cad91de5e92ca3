#pragma once
// The console: the screen (a model shown on a terminal), or standard output when that is
// redirected, plus the keyboard. One per run, passed to every operation that prints.

#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "console/screen_view.hpp"
#include "signals/signals.hpp"
#include "terminal/keyboard.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/writer.hpp"

struct Console {
    bool inputIsConsole;  // standard input is a terminal
    bool outputIsConsole; // standard output is a terminal
    bool hasScreen;       // a screen model is kept (false when both streams are redirected)
    OutputStream output;  // standard output (1) as written; tests point it elsewhere
    int streamColumn;     // column count of a redirected standard output
    Screen screen;
    ScreenView view; // shows the screen on a terminal; shows nothing without one
    Keyboard keyboard;
    long resumesAndResizesShown;   // the terminal's resumes and resizes the screen was shown after
    OwedCursorReport cursorReport; // the start's cursor report, where it did not come in time
    int answerTerminal; // the terminal held for that report when it is not the keyboard; -1
};

// Settles the two stream facts, takes over the terminal as found (size, cursor position)
// and sets up raw mode. The process's start (standard streams, signals) comes first.
Console startConsole();
// Leaves the terminal as found: settings, scroll region, cursor shown in its default
// shape at the model's cursor. Nothing is cleared. Safe to call twice.
void endConsole(Console& console);
// At an end other than by a signal: the start's cursor report that is still to come is
// waited for (at most a second from the question) and taken off the terminal's input, so
// that the shell does not get it as typed keys.
void takeLateCursorReport(Console& console);

// A console for tests: a model of the given size that no terminal shows (hasScreen, also
// when `outputIsConsole` is false), printing to that model or, when `outputIsConsole` is
// false, as bytes to `outputFd`; keys are the bytes of `inputFd`, as redirected input.
Console makeTestConsole(int width, int height, bool outputIsConsole, int outputFd, int inputFd);

void setForeground(Console& console, int colour); // RunError 5 above 31
void clearScreen(Console& console);
// The text as it comes from the cursor on, wrapping at the right edge; and a line end.
void writeAtCursor(Console& console, std::string_view text);
void writeLineEnd(Console& console);
void moveCursor(Console& console, int row, int column);
// One print item: on the next line first when it would not fit into the rest of the row;
// printLine ends the line after it, printNumber prints the number's text as an item.
void printItem(Console& console, std::string_view text);
void printLine(Console& console, std::string_view text);
void printNumber(Console& console, float value);

// The bell: the character 7 written to standard output.
void ringBell(Console& console);

// Writes bytes to standard output as they are, ignoring failures (redirected output).
void writeToStandardOutput(Console& console, std::string_view bytes);

// The screen alone, whatever standard output is: line entry edits and echoes here.
void screenWriteAtCursor(Console& console, std::string_view text);
void screenWriteLineEnd(Console& console);
void screenMoveCursor(Console& console, int row, int column);
void screenShowFunctionKeyLine(Console& console, bool on);

// Where the program waits: the next key, the whole screen shown again first after every
// resume or resize that came before it or while it waited.
Key readKeyKeepingScreen(Console& console);
// The label loop's point after each label: the noted signals acted on, then the screen
// shown again after a resume or a resize; a SIGTERM or SIGHUP noted is left to the caller.
Noted actOnNotedSignalsKeepingScreen(Console& console);

enum class CursorShape { underline, block };
void showCursor(Console& console, CursorShape shape); // at the model's cursor
void hideCursor(Console& console);
