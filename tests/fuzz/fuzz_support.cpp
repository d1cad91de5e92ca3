/*
 * Gives fuzz targets scratch folders and whole-file access, and ends the process when a check
 * fails. Folders go on one process-wide list, which both a normal exit and a failed check work
 * through to delete them.
 */
#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// Kept for the whole process: the removal runs after the destructors of statics.
std::vector<std::string>& foldersToRemove() {
    static auto* folders = new std::vector<std::string>;
    return *folders;
}

void removePrivateFolders() {
    for (const std::string& folder : foldersToRemove()) {
        // With an error code, a failed removal does not throw out of the exit handler, and the
        // remaining folders still get their turn.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

} // namespace

std::string makePrivateFolder(const std::string& stem) {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/" + stem + "-XXXXXX";
    // mkdtemp overwrites the six X in place, so from here on pattern holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        failFuzzCheck("cannot make a private folder under " + base);
    }
    static std::once_flag registered;
    // One handler covers the whole list, so later calls only add to it.
    std::call_once(registered, [] { std::atexit(removePrivateFolders); });
    foldersToRemove().push_back(pattern);
    return pattern;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failFuzzCheck("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors that the destructor would swallow; a failed open also ends
    // up here.
    if (!out.flush()) {
        failFuzzCheck("cannot write " + path);
    }
}

void failFuzzCheck(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    removePrivateFolders(); // abort skips the handlers of a normal exit
    std::abort();
}
