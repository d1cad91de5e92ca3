#pragma once
// The one guarded entry of a run: the body, and the stop for whatever ends it early.

#include <functional>

#include "console/console.hpp"

// Runs `body` on the console and ends the run: a RunError goes to the report, the break
// key to the break stop, SIGTERM or SIGHUP to the end by that signal; memory exhausted and
// anything nobody expected are reported too ("Out of memory", "Internal error"), with the
// terminal restored. Returns the exit code of a normal end.
int runGuarded(Console& console, const std::function<void(Console&)>& body);
