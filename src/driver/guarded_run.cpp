#include "driver/guarded_run.hpp"

#include <new>

#include "driver/stop.hpp"
#include "failure/run_error.hpp"
#include "signals/signals.hpp"

int runGuarded(RunState& run, const std::function<void(RunState&)>& body) {
    Console& console = run.console;
    StopState& stop = run.stop;
    try {
        body(run);
        takeLateCursorReport(console);
        // A dialogue left with no answer, or one that came after the last wait: the run
        // ends by it.
        endRunIfSignalled(console, stop);
    } catch (const RunError& error) {
        stopWithRunError(console, stop, error);
    } catch (const BreakKeyPressed&) {
        stopOnBreak(console, stop);
    } catch (const EndingWaitOver&) {
        endBySignal(console, stop, endingSignal());
    } catch (const std::bad_alloc&) {
        stopWithRunError(console, stop, RunError{OUT_OF_MEMORY, ErrorPlace::outOfMemory});
    } catch (...) {
        stopWithRunError(console, stop, RunError{INTERNAL_ERROR, ErrorPlace::unexpectedFailure});
    }
    endConsole(console);
    return 0;
}
