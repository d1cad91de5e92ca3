#pragma once
// The stop's key wait on a real terminal, seen from outside: it drops the keys typed
// before it and during its short pause, then sleeps until a key comes. A test presses its
// key only once the program sleeps there.

#include <string>

#include "support/process_state.hpp"
#include "support/tmux.hpp"

// True once the program whose process id is in `pidPath` sleeps in its wait for a key,
// the session's command still running.
inline bool waitsForAKey(const TmuxSession& session, const std::string& pidPath) {
    return waitUntilWaitingForInput(waitForProcessId(pidPath)) && !exitStatus(session).has_value();
}
