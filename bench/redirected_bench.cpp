// The label run with redirected standard input and output: the program, its three answers
// read from a file, against the minimal dot writer (the same label run, one write of "."
// per label, nothing else), over a generated USERS.DAT of N users (100000 by default).
// Standard output is, in turn, a regular file, /dev/null, a pipe and a socket (both read
// by this program in large reads). Each pair is run RUNS times, alternating; the best time
// of each is kept, and the ratio program / writer shown (at most 1.05 wanted).
//
// `redirected_bench --make-only FOLDER USERS` only writes FOLDER/USERS.DAT and
// FOLDER/answers, for the system-call count (bench/redirected_syscalls.sh).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "users_dat_maker.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RUNS = 9;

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

// Runs `argv` in `folder` with standard input from `input` (or /dev/null) and standard
// output as `output`; the seconds from its start to its end.
double timeRun(const std::vector<std::string>& argv, const std::string& folder,
               const std::string& input, Output output) {
    Redirection to = redirect(output, folder);
    int from = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (to.childFd < 0 || from < 0) {
        std::fprintf(stderr, "redirected_bench: cannot set up the streams\n");
        std::exit(1);
    }
    Clock::time_point start = Clock::now();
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
    waitpid(child, &status, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "redirected_bench: %s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return seconds;
}

bool makeInputs(const std::string& folder, long users) {
    std::FILE* answers = std::fopen((folder + "/answers").c_str(), "wb");
    if (answers == nullptr) {
        return false;
    }
    std::fprintf(answers, ".\r\nLABELS.TXT\r\ny\r\n");
    return std::fclose(answers) == 0 && writeUsersDat(folder + "/USERS.DAT", users);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-only") == 0) {
        return makeInputs(argv[2], std::strtol(argv[3], nullptr, 10)) ? 0 : 1;
    }
    long users = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    char pattern[] = "/tmp/tagsmith-redirected-bench-XXXXXX";
    if (users <= 0 || mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "usage: redirected_bench [users]; needs a folder under /tmp\n");
        return 1;
    }
    std::string folder = pattern;
    if (!makeInputs(folder, users)) {
        std::fprintf(stderr, "redirected_bench: cannot write USERS.DAT\n");
        return 1;
    }
    const std::vector<std::string> program{TAGSMITH_PROGRAM};
    const std::vector<std::string> writer{MINIMAL_DOT_WRITER, ".", "LABELS.TXT"};
    std::printf("%ld users; best of %d runs each\n", users, RUNS);
    std::printf("%-14s %12s %12s %8s\n", "output", "program", "writer", "ratio");
    for (const OutputKind& kind : OUTPUTS) {
        double best[2] = {1e9, 1e9};
        for (int run = 0; run < RUNS; ++run) {
            best[0] = std::min(best[0], timeRun(program, folder, folder + "/answers", kind.output));
            best[1] = std::min(best[1], timeRun(writer, folder, "/dev/null", kind.output));
        }
        std::printf("%-14s %10.3f s %10.3f s %8.3f\n", kind.name, best[0], best[1],
                    best[0] / best[1]);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
