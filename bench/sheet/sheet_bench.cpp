// Runs tagsmith-sheet on generated label files of N labels (N from the command line; 20000
// and 100000 by default) onto Avery 5160 and shows the time per label and the peak memory
// of the run (getrusage of the child, ru_maxrss); then the peer, a short script on pycairo's
// own text API that sets the same labels with the same fit, and the ratio of the times. Each
// runs RUNS times, the two taking turns, and the fastest of each counts: on a shared machine
// the slower runs measure the other jobs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Labels of realistic field lengths; every one differs a little from the one before.
void writeLabels(const std::string& path, long count) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (long label = 0; label < count; ++label) {
        std::fprintf(file,
                     "\r\nMember Number %06ld\r\n%ld Harbor Road, Apt %ld\r\n"
                     "Lakeview OH  %05ld-%04ld\r\n\r\n\r\n",
                     label, label % 9000 + 1, label % 40 + 1, label % 100000, label % 10000);
    }
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

struct Timed {
    double seconds;
    long peakKiB;
    int status;
};

Timed timeRun(const std::vector<const char*>& words) {
    auto started = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const char* word : words) {
            argv.push_back(const_cast<char*>(word));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return Timed{took.count(), usage.ru_maxrss, status};
}

void requireSuccess(const Timed& run, const char* what) {
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

void show(const char* who, long count, const std::string& output, const Timed& run) {
    std::printf("%-14s %8ld labels  %5ld pages  %7.2f MB PDF  %7.2f s  %6.1f us/label  "
                "peak %6.1f MiB\n",
                who, count, (count + 29) / 30, std::filesystem::file_size(output) / 1e6,
                run.seconds, run.seconds / static_cast<double>(count) * 1e6, run.peakKiB / 1024.0);
}

constexpr int RUNS = 5;

// The fastest of RUNS runs of each, the two taking turns.
std::pair<Timed, Timed> fastestRuns(const std::vector<const char*>& program,
                                    const std::vector<const char*>& peer) {
    Timed fastest{1e9, 0, 0};
    Timed fastestPeer{1e9, 0, 0};
    for (int run = 0; run < RUNS; ++run) {
        Timed mine = timeRun(program);
        requireSuccess(mine, "tagsmith-sheet");
        Timed theirs = timeRun(peer);
        requireSuccess(theirs, "the peer script (it needs python3-cairo)");
        fastest = mine.seconds < fastest.seconds ? mine : fastest;
        fastestPeer = theirs.seconds < fastestPeer.seconds ? theirs : fastestPeer;
    }
    return {fastest, fastestPeer};
}

void benchmark(const std::string& folder, long count) {
    std::string labels = folder + "/labels.txt";
    std::string output = folder + "/labels.pdf";
    std::string peerOutput = folder + "/peer.pdf";
    writeLabels(labels, count);
    auto [run, peer] = fastestRuns({TAGSMITH_SHEET_BINARY, labels.c_str(), "-o", output.c_str()},
                                   {PEER_PYTHON, PEER_SCRIPT, labels.c_str(), peerOutput.c_str()});
    show("tagsmith-sheet", count, output, run);
    show("peer script", count, peerOutput, peer);
    std::printf("%-14s %.2f of the peer's time\n", "", run.seconds / peer.seconds);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atol(argv[i]));
    }
    if (counts.empty()) {
        counts = {20000, 100000};
    }
    char pattern[] = "/tmp/tagsmith-sheet-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    for (long count : counts) {
        benchmark(pattern, count);
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
