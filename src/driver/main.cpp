// The program's entry: the dialogue, and the stop for whatever ends it early.

#include "console/console.hpp"
#include "driver/dialogue.hpp"
#include "failure/run_error.hpp"
#include "failure/stop.hpp"

int main() {
    Console console = startConsole();
    try {
        runDialogue(console);
    } catch (const RunError& error) {
        stopWithRunError(console, error);
    } catch (const BreakKeyPressed&) {
        stopOnBreak(console);
    } catch (const TerminationSignal& signal) {
        endBySignal(console, signal.signalNumber);
    }
    endConsole(console);
    return 0;
}
