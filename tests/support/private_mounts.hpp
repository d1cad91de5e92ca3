#pragma once
// A program started with mounts of its own: in a mount namespace that only it and what it
// starts see, so that the mounts (a full or read-only folder, one without inodes) vanish
// with it and never reach the test or the machine.

#include <string>
#include <vector>

// The words that start a program under `sh -c`: the shell commands `before` prepare, the
// program runs ("$0", with its arguments), and `after` runs once it has ended, its exit
// status kept.
std::vector<std::string> underShell(const std::string& before, const std::string& after = "");

// The same in a mount namespace of its own: `mounts` are shell commands that mount, run in
// the program's working directory; `after` still sees them, so it can copy out what the
// program left there.
std::vector<std::string> inPrivateMounts(const std::string& mounts, const std::string& after = "");

// Whether this process may make mounts of its own (root, and a host that allows a mount
// namespace); probed once.
bool privateMountsWork();
