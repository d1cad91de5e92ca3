#include "support/as_nobody.hpp"

#include <cstdlib>
#include <filesystem>

#include <grp.h>
#include <unistd.h>

#include "support/forked_child.hpp"

std::optional<std::string> runAsNobody(const std::function<std::string()>& body) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    return runInChild([&]() -> std::string {
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0) {
            return "child failed: cannot become nobody";
        }
        return body();
    });
}

namespace {

namespace fs = std::filesystem;

// A copy of `file` in `folder` that anyone may read (and run, with `perms` saying so).
std::string readableCopy(const std::string& file, const std::string& folder, fs::perms perms) {
    const std::string copy = (fs::path(folder) / fs::path(file).filename()).string();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, perms);
    return copy;
}

// LSAN_OPTIONS as set, with its suppressions file replaced by a copy in `folder`.
std::string leakOptionsWithCopies(const std::string& options, const std::string& folder) {
    const std::string key = "suppressions=";
    std::string result;
    std::size_t start = 0;
    while (start <= options.size()) {
        std::size_t end = options.find(':', start);
        if (end == std::string::npos) {
            end = options.size();
        }
        std::string option = options.substr(start, end - start);
        if (option.rfind(key, 0) == 0) {
            option = key + readableCopy(option.substr(key.size()), folder, fs::perms(0644));
        }
        result += (result.empty() ? "" : ":") + option;
        start = end + 1;
    }
    return result;
}

} // namespace

std::vector<std::string> programAsNobody(const std::string& folder, const std::string& program) {
    std::vector<std::string> words = {"setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
    if (const char* leakOptions = std::getenv("LSAN_OPTIONS")) {
        words.push_back("env");
        words.push_back("LSAN_OPTIONS=" + leakOptionsWithCopies(leakOptions, folder));
    }
    words.push_back(readableCopy(program, folder, fs::perms(0755)));
    return words;
}
