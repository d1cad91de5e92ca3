/*
 * Leads the operator from the banner through three questions to the label run and its summary.
 * Each question comes back as an optional, and the first one left empty returns at once, so no
 * file is opened before all three answers are in. The run's console is shared by every step, and a
 * colour set on it holds for the text after it until the next is set.
 */
#include "driver/dialogue.hpp"

#include <optional>
#include <string>

#include "console/line_entry.hpp"
#include "driver/label_run.hpp"

namespace {

constexpr int WHITE = 7;
constexpr int LIGHT_BLUE = 9;
constexpr int LIGHT_GREEN = 10;
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_RED = 12;
constexpr int LIGHT_MAGENTA = 13;
constexpr int BRIGHT_WHITE = 15;

// The empty line is printed after the colour change and before the prompt, so it parts the
// question from what stands above it. An empty optional is passed on unchanged for the caller to
// test.
std::optional<std::string> askAfterEmptyLine(Console& console, int colour,
                                             std::string_view prompt) {
    setForeground(console, colour);
    printLine(console, "");
    return promptedLineEntry(console, prompt);
}

void showSummary(Console& console, std::int32_t labelsWritten) {
    clearScreen(console);
    setForeground(console, LIGHT_BLUE);
    printNumber(console, static_cast<float>(labelsWritten));
    printLine(console, "Records processed!");
    printLine(console, "");
    printLine(console, "Thanks for using TAGSMITH, by Vornaby");
    setForeground(console, WHITE);
    for (int emptyLine = 0; emptyLine < 7; ++emptyLine) {
        printLine(console, "");
    }
}

} // namespace

void runDialogue(RunState& run) {
    Console& console = run.console;
    setForeground(console, LIGHT_MAGENTA);
    clearScreen(console);
    printLine(console, "- TAGSMITH - by Vornaby");
    printLine(console, "");

    // A question left with no answer: the run is ending by a signal, which the guarded
    // entry takes.
    std::optional<std::string> userDirectory =
        askAfterEmptyLine(console, LIGHT_GREEN, "Path to USERS.DAT (i.e. c:\\bbs\\data) : ");
    if (!userDirectory) {
        return;
    }
    std::optional<std::string> labelFileName =
        askAfterEmptyLine(console, LIGHT_BLUE, "Path and filename of output file : ");
    if (!labelFileName) {
        return;
    }
    std::optional<std::string> zipAnswer =
        askAfterEmptyLine(console, LIGHT_CYAN, "Would you like the +4 zip code? <y or n> : ");
    if (!zipAnswer) {
        return;
    }
    // The whole answer is compared, so "yes", "y " and an empty answer all count as no.
    bool wantZipPlus4 = zipAnswer == "y" || zipAnswer == "Y";

    setForeground(console, LIGHT_RED);
    printLine(console, "");
    printLine(console, "Processing USERS.DAT and writing output file");
    printLine(console, "");
    setForeground(console, BRIGHT_WHITE);

    // Both files are closed when this returns; a failure inside leaves by exception and skips the
    // summary. With users in records 3 to 5 and none in 6, it prints three dots and returns 3.
    std::int32_t labelsWritten = runLabels(run, *userDirectory, *labelFileName, wantZipPlus4,
                                           [&console] { printItem(console, "."); });
    showSummary(console, labelsWritten);
}
