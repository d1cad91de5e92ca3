// Runs tagsmith-sheet on generated label files of N labels (N from the command line; 20000,
// 100000 and 1000000 by default) onto Avery 5160, as PDF and as PostScript, and shows the
// time per label and the peak memory of the run (getrusage of the child, ru_maxrss); then
// the peer, a short script on pycairo's own text API that sets the same labels with the
// same fit in the same format, and the ratio of the times. Each runs five times (--runs N),
// the two taking turns, and the median of each counts: on a shared machine the order of
// the runs and the other jobs move single runs either way. --program PATH runs another
// build of tagsmith-sheet (an earlier one, for figures before a change).
//
//     sheet_bench [--program PATH] [--runs N] [LABELS...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void show(const char* who, long count, const std::string& format, const std::string& output,
          const Timed& run) {
    std::printf("%-14s %8ld labels  %5ld pages  %-3s %7.2f MB  %7.2f s  %6.1f us/label  "
                "peak %6.1f MiB\n",
                who, count, (count + 29) / 30, format.c_str(),
                std::filesystem::file_size(output) / 1e6, run.seconds,
                run.seconds / static_cast<double>(count) * 1e6, run.peakKiB / 1024.0);
}

// The median time and the median peak of the runs, each on its own.
Timed medianOf(std::vector<Timed> runs) {
    auto middle = runs.begin() + static_cast<long>(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end(), [](const Timed& one, const Timed& other) {
        return one.seconds < other.seconds;
    });
    double seconds = middle->seconds;
    std::nth_element(runs.begin(), middle, runs.end(), [](const Timed& one, const Timed& other) {
        return one.peakKiB < other.peakKiB;
    });
    return Timed{seconds, middle->peakKiB, 0};
}

struct Settings {
    std::string program = TAGSMITH_SHEET_BINARY;
    int runs = 5;
    std::vector<long> counts;
};

// The medians of `runs` runs of each, the two taking turns.
std::pair<Timed, Timed> medianRuns(int runs, const std::vector<const char*>& program,
                                   const std::vector<const char*>& peer) {
    std::vector<Timed> mine;
    std::vector<Timed> theirs;
    for (int run = 0; run < runs; ++run) {
        mine.push_back(timeRun(program));
        requireSuccess(mine.back(), "tagsmith-sheet");
        theirs.push_back(timeRun(peer));
        requireSuccess(theirs.back(), "the peer script (it needs python3-cairo)");
    }
    return {medianOf(mine), medianOf(theirs)};
}

void benchmark(const Settings& settings, const std::string& folder, long count) {
    std::string labels = folder + "/labels.txt";
    writeLabels(labels, count);
    for (const std::string format : {"pdf", "ps"}) {
        std::string output = folder + "/labels." + format;
        std::string peerOutput = folder + "/peer." + format;
        auto [run, peer] = medianRuns(
            settings.runs, {settings.program.c_str(), labels.c_str(), "-o", output.c_str()},
            {PEER_PYTHON, PEER_SCRIPT, labels.c_str(), peerOutput.c_str()});
        show("tagsmith-sheet", count, format, output, run);
        show("peer script", count, format, peerOutput, peer);
        std::printf("%-14s %.2f of the peer's time\n", "", run.seconds / peer.seconds);
    }
}

Settings settingsOf(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            settings.program = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            settings.runs = std::max(1, std::atoi(argv[++i]));
        } else {
            settings.counts.push_back(std::atol(argv[i]));
        }
    }
    if (settings.counts.empty()) {
        settings.counts = {20000, 100000, 1000000};
    }
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings = settingsOf(argc, argv);
    char pattern[] = "/tmp/tagsmith-sheet-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    for (long count : settings.counts) {
        benchmark(settings, pattern, count);
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
