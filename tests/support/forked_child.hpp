#pragma once
// Runs a step of a test in a forked child, for what the test process itself must not
// change: its working directory, its user, its limits, its signals, its mount namespace.

#include <functional>
#include <string>

// Forks, runs `body` in the child and returns the text the body returned, carried back
// through a pipe. A child that throws, or ends in any way but returning, gives a text that
// starts with "child failed:", which no body returns. The child ends with _exit.
std::string runInChild(const std::function<std::string()>& body);

// runInChild with the child's working directory deleted under it before `body` runs.
std::string runInChildInDeletedFolder(const std::function<std::string()>& body);
