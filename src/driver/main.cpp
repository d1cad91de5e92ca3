// The program's entry: the process made safe, the console taken over, the dialogue run
// under the one guarded entry.

#include "console/console.hpp"
#include "driver/dialogue.hpp"
#include "driver/guarded_run.hpp"
#include "driver/process_start.hpp"

int main() {
    startProcess();
    Console console = startConsole();
    return runGuarded(console, runDialogue);
}
