/*
 * Copies a program, and the suppressions file named in LSAN_OPTIONS, into one folder and returns
 * the command words that run the copies. When that variable is set, the words begin with `env` and
 * its rewritten value, so that the program gets the path of the copy; otherwise the program's path
 * is the single word.
 */
#include "support/program_copies.hpp"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A copy of `file` in `folder` that anyone may read (and run, with `perms` saying so); its
// name in `namedAs`.
std::string readableCopy(const std::string& file, const std::string& folder,
                         const std::string& namedAs, fs::perms perms) {
    const fs::path name = fs::path(file).filename();
    const fs::path copy = fs::path(folder) / name;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, perms);
    // The file is written through `folder` but named through `namedAs`: with "." for the latter, a
    // program "tool" is returned as "./tool".
    return (fs::path(namedAs) / name).string();
}

// LSAN_OPTIONS as set, with its suppressions file replaced by a copy in `folder`.
std::string leakOptionsWithCopies(const std::string& options, const std::string& folder,
                                  const std::string& namedAs) {
    const std::string key = "suppressions=";
    std::string result;
    std::size_t start = 0;
    // With "a=1:b=2" the parts start at 0 and 4; the second ends at the size, 7, so `start`
    // becomes 8 and the loop ends.
    while (start <= options.size()) {
        std::size_t end = options.find(':', start);
        if (end == std::string::npos) {
            end = options.size();
        }
        std::string option = options.substr(start, end - start);
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test.
        if (option.rfind(key, 0) == 0) {
            option =
                key + readableCopy(option.substr(key.size()), folder, namedAs, fs::perms(0644));
        }
        result += (result.empty() ? "" : ":") + option;
        start = end + 1;
    }
    return result;
}

} // namespace

std::vector<std::string> programFromCopies(const std::string& folder, const std::string& namedAs,
                                           const std::string& program) {
    std::vector<std::string> words;
    if (const char* leakOptions = std::getenv("LSAN_OPTIONS")) {
        words.push_back("env");
        words.push_back("LSAN_OPTIONS=" + leakOptionsWithCopies(leakOptions, folder, namedAs));
    }
    words.push_back(readableCopy(program, folder, namedAs, fs::perms(0755)));
    return words;
}
