// The label run with redirected standard input and output: the program, its three answers
// read from a file, against io_floor (the label run's own I/O and nothing else: one pread
// and one write of the dot a label, the label bytes through the same 512-byte buffer) and
// against the minimal dot writer (the program's own label loop, one write of "." per
// label), over a generated USERS.DAT of N users (100000 and 300000 by default, or the
// counts given). Standard output is, in turn, a regular file, /dev/null, a pipe and a
// socket (both read by this program in large reads). Each is run RUNS times, the three
// taking turns; the median processor time (user and system, from the child's rusage) of
// each is kept, and the ratios program / io_floor (at most 1.05 wanted) and program /
// writer shown. It runs itself and its children on two processors, the machine's size:
// on more, where each child lands decides how often one of its dots wakes the reader, and
// that moved the pipe's figure by a fifth from run to run.
//
// `redirected_bench --make-only FOLDER USERS` only writes FOLDER/USERS.DAT and
// FOLDER/answers, for the system-call count (bench/redirected_syscalls.sh).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "users_dat_maker.hpp"

namespace {

constexpr int RUNS = 9;
constexpr long DEFAULT_USERS[] = {100000, 300000};

enum class Output { file, devNull, pipe, socket };

struct OutputKind {
    const char* name;
    Output output;
};

constexpr OutputKind OUTPUTS[] = {{"regular file", Output::file},
                                  {"/dev/null", Output::devNull},
                                  {"pipe", Output::pipe},
                                  {"socket", Output::socket}};

// Reads everything from `fd` until its end, in large reads.
void drain(int fd) {
    std::vector<char> buffer(1 << 16);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
}

// The standard output of one run: its descriptor for the child, and the end this program
// reads (-1 when nothing is read).
struct Redirection {
    int childFd = -1;
    int readFd = -1;
};

Redirection redirect(Output output, const std::string& folder) {
    int ends[2] = {-1, -1};
    switch (output) {
    case Output::file:
        return {open((folder + "/shown").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                -1};
    case Output::devNull:
        return {open("/dev/null", O_WRONLY | O_CLOEXEC), -1};
    case Output::pipe:
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        return {ends[1], ends[0]};
    case Output::socket:
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return {};
        }
        return {ends[1], ends[0]};
    }
    return {};
}

// The first two processors this process may run on, for it and every child it starts.
void keepToTwoProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof two, &two);
}

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs `argv` in `folder` with standard input from `input` (or /dev/null) and standard
// output as `output`; the processor time it took (user and system), in seconds.
double timeRun(const std::vector<std::string>& argv, const std::string& folder,
               const std::string& input, Output output) {
    Redirection to = redirect(output, folder);
    int from = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (to.childFd < 0 || from < 0) {
        std::fprintf(stderr, "redirected_bench: cannot set up the streams\n");
        std::exit(1);
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(from, STDIN_FILENO);
        dup2(to.childFd, STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        if (chdir(folder.c_str()) == 0) {
            execv(args[0], args.data());
        }
        _exit(127);
    }
    close(to.childFd);
    close(from);
    if (to.readFd >= 0) {
        drain(to.readFd);
        close(to.readFd);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "redirected_bench: %s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool makeInputs(const std::string& folder, long users) {
    std::FILE* answers = std::fopen((folder + "/answers").c_str(), "wb");
    if (answers == nullptr) {
        return false;
    }
    std::fprintf(answers, ".\r\nLABELS.TXT\r\ny\r\n");
    return std::fclose(answers) == 0 && writeUsersDat(folder + "/USERS.DAT", users);
}

// The three runs over `users` users, for each kind of output.
bool compare(long users) {
    char pattern[] = "/tmp/tagsmith-redirected-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "redirected_bench: needs a folder under /tmp\n");
        return false;
    }
    std::string folder = pattern;
    if (!makeInputs(folder, users)) {
        std::fprintf(stderr, "redirected_bench: cannot write USERS.DAT\n");
        std::filesystem::remove_all(folder);
        return false;
    }
    const std::string answers = folder + "/answers";
    const std::vector<std::string> program{TAGSMITH_PROGRAM};
    const std::vector<std::string> floor{IO_FLOOR};
    const std::vector<std::string> writer{MINIMAL_DOT_WRITER, ".", "LABELS.TXT"};
    std::printf("%ld users; processor time (user + system), median of %d runs each\n", users, RUNS);
    std::printf("%-14s %11s %11s %11s %9s %9s %9s\n", "output", "program", "io_floor", "writer",
                "/floor", "/writer", "us/label");
    for (const OutputKind& kind : OUTPUTS) {
        std::vector<double> times[3];
        for (int run = 0; run < RUNS; ++run) {
            times[0].push_back(timeRun(program, folder, answers, kind.output));
            times[1].push_back(timeRun(floor, folder, answers, kind.output));
            times[2].push_back(timeRun(writer, folder, "/dev/null", kind.output));
        }
        double programTime = median(times[0]);
        double floorTime = median(times[1]);
        double writerTime = median(times[2]);
        std::printf("%-14s %9.3f s %9.3f s %9.3f s %9.3f %9.3f %9.3f\n", kind.name, programTime,
                    floorTime, writerTime, programTime / floorTime, programTime / writerTime,
                    programTime * 1e6 / static_cast<double>(users));
    }
    std::filesystem::remove_all(folder);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-only") == 0) {
        return makeInputs(argv[2], std::strtol(argv[3], nullptr, 10)) ? 0 : 1;
    }
    keepToTwoProcessors();
    std::vector<long> counts(std::begin(DEFAULT_USERS), std::end(DEFAULT_USERS));
    if (argc > 1) {
        counts.clear();
        for (int at = 1; at < argc; ++at) {
            counts.push_back(std::strtol(argv[at], nullptr, 10));
        }
    }
    for (long users : counts) {
        if (users <= 0) {
            std::fprintf(stderr, "usage: redirected_bench [users...]\n");
            return 1;
        }
        if (!compare(users)) {
            return 1;
        }
    }
    return 0;
}
