#pragma once
// Runs a step of a test as the unprivileged user nobody (65534), in a forked child, or
// starts a program as nobody.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// The unprivileged user and its group, for the files a test hands to nobody.
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOBODY_GROUP = 65534;

// The text that `body` returned as nobody, or nothing when this process is not root and
// so cannot become another user. A child that could not drop its rights returns a text
// starting with "child failed:".
std::optional<std::string> runAsNobody(const std::function<std::string()>& body);

// The words that start `program` as nobody, for a root test. Nobody may not reach the
// build or the source tree (a clone in a private folder), so what the process needs is
// copied into `folder`, which the test opens to nobody: the program, and the file of leak
// suppressions that LSAN_OPTIONS names; the words name the copies.
std::vector<std::string> programAsNobody(const std::string& folder, const std::string& program);

// The same words apart, for a test that names the program it starts by itself: the copy
// of the program, and the words before it.
struct NobodyStart {
    std::vector<std::string> prefix;
    std::string program;
};
NobodyStart startAsNobody(const std::string& folder, const std::string& program);
