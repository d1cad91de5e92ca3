// Takes answers on the real terminal as the dialogue does: a cleared screen, then one
// entry per prompt given. Each answer is appended to the record file in hexadecimal (so
// that every byte survives), "break" when the entry ended by the break key.
//
//   line_entry_tool RECORD PROMPT...

#include <cstdio>
#include <string>

#include "console/console.hpp"
#include "console/line_entry.hpp"
#include "failure/run_error.hpp"
#include "failure/stop.hpp"
#include "support/hex.hpp"

namespace {

void record(const char* path, const std::string& text) {
    if (std::FILE* file = std::fopen(path, "ab")) {
        std::fputs(text.c_str(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    Console console = startConsole();
    try {
        clearScreen(console);
        for (int prompt = 2; prompt < argc; ++prompt) {
            record(argv[1], hexOf(promptedLineEntry(console, argv[prompt])));
        }
    } catch (const BreakKeyPressed&) {
        record(argv[1], "break");
        stopOnBreak(console);
    } catch (const RunError& error) {
        stopWithRunError(console, error);
    } catch (const TerminationSignal& signal) {
        endBySignal(console, signal.signalNumber);
    }
    endConsole(console);
    return 0;
}
