#pragma once
// A program started from copies of what it needs, for a process that cannot reach the build
// or the source tree: another user's, or one whose /tmp, where the tree may lie, is covered.

#include <string>
#include <vector>

// The words that start `program` from copies in `folder` that anyone may read: the program,
// and the file of leak suppressions that LSAN_OPTIONS names. The words call that folder
// `namedAs`: the folder itself, or its name from the working directory of the run.
std::vector<std::string> programFromCopies(const std::string& folder, const std::string& namedAs,
                                           const std::string& program);
