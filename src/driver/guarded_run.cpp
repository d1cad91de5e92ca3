#include "driver/guarded_run.hpp"

#include <new>

#include "failure/run_error.hpp"
#include "failure/stop.hpp"
#include "platform/signals.hpp"

int runGuarded(Console& console, const std::function<void(Console&)>& body) {
    try {
        body(console);
        actOnNotedSignals(); // one that came after the last wait still ends the run by it
    } catch (const RunError& error) {
        stopWithRunError(console, error);
    } catch (const BreakKeyPressed&) {
        stopOnBreak(console);
    } catch (const TerminationSignal& signal) {
        endBySignal(console, signal.signalNumber);
    } catch (const std::bad_alloc&) {
        stopWithRunError(console, RunError{OUT_OF_MEMORY, ErrorPlace::outOfMemory});
    } catch (...) {
        stopWithRunError(console, RunError{INTERNAL_ERROR, ErrorPlace::unexpectedFailure});
    }
    endConsole(console);
    return 0;
}
