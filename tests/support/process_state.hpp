#pragma once
// Where another process is now, read from /proc, for tests that act only once the program
// has reached a point: stopped, or asleep in a wait for input (the key wait, the rest of
// an escape sequence). The program's own pauses then cost the test only what they last.

#include <chrono>
#include <string>

#include <sys/types.h>

#include "support/eventually.hpp"

// A shell command line that writes its process id to `pidPath`, then runs `commandLine`
// (words already quoted for the shell) under that same id.
std::string withProcessIdIn(const std::string& pidPath, const std::string& commandLine);

// The process id written to `pidPath`, once it is there in whole; -1 after `timeout`.
pid_t waitForProcessId(const std::string& pidPath,
                       std::chrono::milliseconds timeout = EVENTUALLY_DEFAULT_WAIT);

// True once `process` (a process or a thread id) shows as stopped; for a process that is
// not the test's child.
bool waitUntilStoppedByState(pid_t process,
                             std::chrono::milliseconds timeout = EVENTUALLY_DEFAULT_WAIT);

// True once `process` sleeps in poll or select, waiting for input; false after `timeout`
// (also when it has ended).
bool waitUntilWaitingForInput(pid_t process,
                              std::chrono::milliseconds timeout = EVENTUALLY_DEFAULT_WAIT);

// True once `process` sleeps waiting for room to write (a full pipe or terminal); false
// after `timeout`.
bool waitUntilWaitingToWrite(pid_t process,
                             std::chrono::milliseconds timeout = EVENTUALLY_DEFAULT_WAIT);
