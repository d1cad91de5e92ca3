#pragma once
// The main loop: one label per user record from record 3 on, until the first record
// that holds no user.

#include <cstdint>
#include <functional>
#include <string_view>

#include "driver/run_state.hpp"

constexpr std::int32_t FIRST_USER_RECORD = 3;

// Opens the run's user file and creates its label file, each put on the run's list of
// open files, and returns the number of labels written, after both files are closed.
// `labelWritten` is called once after each label has been handed to the label file; then
// the signals noted meanwhile are acted on (a stop is taken, SIGTERM or SIGHUP ends the run
// by it) and a screen disturbed by a stop or a resize is shown again.
std::int32_t runLabels(RunState& run, std::string_view userDirectory,
                       std::string_view labelFileName, bool wantZipPlus4,
                       const std::function<void()>& labelWritten);
