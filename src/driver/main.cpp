// The program's entry: --help and --version answered, or the process made safe, the
// console taken over and the dialogue run under the one guarded entry, on the run's state
// that lives here for the whole run.

#include "driver/command_line.hpp"
#include "driver/dialogue.hpp"
#include "driver/guarded_run.hpp"
#include "driver/process_start.hpp"

int main(int argc, char** argv) {
    if (answeredFromCommandLine(argc, argv)) {
        return 0;
    }
    startProcess();
    RunState run{startConsole(), {}, {}, {}};
    return runGuarded(run, runDialogue);
}
