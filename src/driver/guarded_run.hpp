#pragma once
// The one guarded entry of a run: the body, and the stop for whatever ends it early.

#include <functional>

#include "driver/run_state.hpp"

// Runs `body` on the run's state and ends the run: a RunError goes to the report, the break
// key to the break stop, SIGTERM or SIGHUP (also a write the ending run gave up on) to the
// end by that signal; memory exhausted and anything nobody expected are reported too ("Out
// of memory", "Internal error"), with the terminal restored. Returns the exit code of a
// normal end.
int runGuarded(RunState& run, const std::function<void(RunState&)>& body);
