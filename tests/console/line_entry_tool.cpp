// Takes answers on the real terminal as the dialogue does: a cleared screen, then one
// entry per prompt given. Each answer is appended to the record file in hexadecimal (so
// that every byte survives), "break" when the entry ended by the break key.
//
//   line_entry_tool RECORD PROMPT...

#include <cstdio>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/line_entry.hpp"
#include "driver/guarded_run.hpp"
#include "driver/process_start.hpp"
#include "driver/stop.hpp"
#include "failure/run_error.hpp"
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
    startProcess();
    RunState run{startConsole(), {}, {}, {}};
    return runGuarded(run, [argc, argv](RunState& state) {
        Console& running = state.console;
        clearScreen(running);
        try {
            for (int prompt = 2; prompt < argc; ++prompt) {
                std::optional<std::string> answer = promptedLineEntry(running, argv[prompt]);
                if (!answer) {
                    return; // ending by a signal
                }
                record(argv[1], hexOf(*answer));
            }
        } catch (const BreakKeyPressed&) {
            record(argv[1], "break");
            throw;
        }
    });
}
