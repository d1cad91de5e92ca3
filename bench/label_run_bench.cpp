// Times the label run over a generated USERS.DAT of N users (N from the command line,
// 100000 by default) and shows the time per label and the peak memory of the process.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/label_run.hpp"
#include "failure/run_error.hpp"
#include "users_dat_maker.hpp"

// Every allocation of the process is counted, to show that the run makes none per label.
namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
// Kept out of line: inlined, the compiler would see free() take what operator new gave.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long long fileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

} // namespace

int main(int argc, char** argv) {
    long users = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    char pattern[] = "/tmp/tagsmith-bench-XXXXXX";
    if (users < 0 || mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "usage: label_run_bench [users]; needs a folder under /tmp\n");
        return 1;
    }
    std::string folder = pattern;
    std::string usersPath = folder + "/USERS.DAT";
    std::string labelsPath = folder + "/LABELS.TXT";
    if (!writeUsersDat(usersPath, users)) {
        std::fprintf(stderr, "cannot write %s\n", usersPath.c_str());
        return 1;
    }
    long peakBefore = peakKilobytes();

    long notifications = 0;
    std::int32_t labels = 0;
    RunState run{};
    std::size_t allocationsBefore = allocations;
    auto start = std::chrono::steady_clock::now();
    try {
        labels = runLabels(run, folder, labelsPath, false, [&notifications] { ++notifications; });
    } catch (const RunError& error) {
        std::fprintf(stderr, "run failed: %d %s\n", error.code,
                     std::string(runErrorMessage(error.code)).c_str());
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    double seconds = std::chrono::duration<double>(elapsed).count();
    std::size_t runAllocations = allocations - allocationsBefore;

    std::printf("users %ld, labels %d, notifications %ld\n", users, labels, notifications);
    std::printf("user file %lld bytes, label file %lld bytes\n", fileSize(usersPath),
                fileSize(labelsPath));
    std::printf("run %.3f s, %.0f ns per label\n", seconds,
                labels > 0 ? seconds * 1e9 / labels : 0.0);
    std::printf("peak memory %ld KiB before the run, %ld KiB after\n", peakBefore, peakKilobytes());
    std::printf("%zu allocations during the run\n", runAllocations);

    unlink(usersPath.c_str());
    unlink(labelsPath.c_str());
    rmdir(folder.c_str());
    return labels == users ? 0 : 1;
}
