/*
 * Gives up root's rights for one step of a test, either in a forked child that changes its own ids
 * or through setpriv in front of a command.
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
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. Setting real, effective and saved ids leaves no way back to root.
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0) {
            return "child failed: cannot become nobody";
        }
        return body();
    });
}

std::vector<std::string> programAsNobody(const std::string& folder, const std::string& program) {
    std::vector<std::string> words = {"setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
    std::vector<std::string> copies = programFromCopies(folder, folder, program);
    words.insert(words.end(), copies.begin(), copies.end());
    return words;
}
