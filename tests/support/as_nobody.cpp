/*
 * Runs test code or a whole program as an unprivileged user. One path forks and drops the child's
 * rights before the body runs; the other only builds a setpriv command line over copied files,
 * which the caller then starts.
 */
#include "support/as_nobody.hpp"

#include <grp.h>
#include <unistd.h>

#include "support/forked_child.hpp"
#include "support/program_copies.hpp"

std::optional<std::string> runAsNobody(const std::function<std::string()>& body) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    return runInChild([&]() -> std::string {
        // The groups go before the user: once setresuid has given up root, the process may no
        // longer change its groups.
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(NOBODY_GROUP, NOBODY_GROUP, NOBODY_GROUP) != 0 ||
            ::setresuid(NOBODY, NOBODY, NOBODY) != 0) {
            return "child failed: cannot become nobody";
        }
        return body();
    });
}

std::vector<std::string> programAsNobody(const std::string& folder, const std::string& program) {
    std::vector<std::string> words = {"setpriv", "--reuid=" + std::to_string(NOBODY),
                                      "--regid=" + std::to_string(NOBODY_GROUP), "--clear-groups"};
    std::vector<std::string> copies = programFromCopies(folder, folder, program);
    words.insert(words.end(), copies.begin(), copies.end());
    return words;
}

NobodyStart startAsNobody(const std::string& folder, const std::string& program) {
    NobodyStart start{programAsNobody(folder, program), ""};
    start.program = start.prefix.back();
    start.prefix.pop_back();
    return start;
}
