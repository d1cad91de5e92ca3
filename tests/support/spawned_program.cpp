/*
 * Starts a program on descriptors chosen by the test, watches it end or stop by polling waitpid,
 * and collects what it writes through a reader thread. The thread and the test share the fields of
 * PipeReader: bytes and flags are guarded by its lock, and the descriptor is closed after the
 * thread has been joined. Polling rather than blocking gives each of these waits a time limit.
 */
#include "support/spawned_program.hpp"

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/command_line.hpp"
#include "support/eventually.hpp"

pid_t spawnProgram(const std::string& binary, const SpawnOptions& options) {
    std::vector<std::string> words = options.prefix;
    words.push_back(binary);
    std::vector<char*> argv = argvOf(words);
    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        if (dup2(options.inputFd, 0) < 0 || dup2(options.outputFd, 1) < 0 ||
            chdir(options.workDir.c_str()) < 0) {
            _exit(127);
        }
        // The test's own signal settings are not the program's starting point.
        for (int signalNumber : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) {
            signal(signalNumber, SIG_DFL);
        }
        // An exec keeps the signal mask, so a signal blocked in the test would stay blocked in the
        // program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.ownSession) {
            setsid();
        } else {
            setpgid(0, 0);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

ProgramEnd waitForEnd(pid_t program, std::chrono::milliseconds timeout, bool killWhenLate) {
    int status = 0;
    bool lost = false; // not the test's child (any more)
    bool ended = eventually(
        [&] {
            pid_t done = waitpid(program, &status, WNOHANG);
            // While the program runs waitpid gives 0; an error other than an interruption means
            // that there is nothing to wait for, so polling stops before the timeout.
            lost = done < 0 && errno != EINTR;
            return done == program || lost;
        },
        timeout);
    if (!ended || lost) {
        if (!ended && killWhenLate) {
            kill(program, SIGKILL);
            while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
            }
        }
        // Late and lost programs give the same result; the status collected after the kill is
        // dropped.
        return {false, -1, 0};
    }
    if (WIFEXITED(status)) {
        return {true, WEXITSTATUS(status), 0};
    }
    return {true, -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

bool waitUntilStopped(pid_t program, std::chrono::milliseconds timeout) {
    return eventually(
        [&] {
            int status = 0;
            // WUNTRACED makes waitpid report stops as well as ends. It reports each stop once, so
            // a second call waits for a new stop, and it reaps a program that has ended instead.
            return waitpid(program, &status, WNOHANG | WUNTRACED) == program && WIFSTOPPED(status);
        },
        timeout);
}

namespace {

// At 64 bytes per 5 ms, slow reading takes at most about 12800 bytes a second, so a faster writer
// fills the pipe.
constexpr std::size_t SLOW_PIECE = 64;
constexpr std::chrono::milliseconds SLOW_PAUSE{5};

void readUntilEnd(PipeReader& pipe) {
    char chunk[65536];
    for (;;) {
        bool slow = false;
        {
            std::lock_guard<std::mutex> guard(pipe.lock);
            if (pipe.closing) {
                return;
            }
            slow = pipe.slow;
        }
        pollfd request{pipe.fd, POLLIN, 0};
        // The short poll lets the thread see `closing` within about 20 ms even when nothing
        // arrives; a blocking read could hold up the join for as long as the writer is silent.
        if (poll(&request, 1, 20) <= 0) {
            continue;
        }
        ssize_t got = read(pipe.fd, chunk, slow ? SLOW_PIECE : sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(pipe.lock);
            if (got <= 0) {
                pipe.ended = true;
                return;
            }
            pipe.received.append(chunk, static_cast<std::size_t>(got));
        }
        // The pause without the lock: a test waiting on what arrived is never held by it.
        if (slow) {
            std::this_thread::sleep_for(SLOW_PAUSE);
        }
    }
}

} // namespace

// `reader` is the last field declared, so the lock and the flags exist before the thread starts to
// use them.
PipeReader::PipeReader(int readEnd, bool slowly)
    : fd(readEnd), slow(slowly), reader([this] { readUntilEnd(*this); }) {}

PipeReader::~PipeReader() {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    // After closeEarly or finish the thread is already joined, and after closeEarly `fd` is -1, so
    // neither step is done twice.
    if (reader.joinable()) {
        reader.join();
    }
    if (fd >= 0) {
        close(fd);
    }
}

void PipeReader::readSlowly(bool slowly) {
    std::lock_guard<std::mutex> guard(lock);
    slow = slowly;
}

bool PipeReader::waitForBytes(std::size_t count, std::chrono::milliseconds timeout) {
    auto arrived = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return received.size() >= count;
    };
    eventually(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            return received.size() >= count || ended;
        },
        timeout);
    // The wait also ends with the pipe, so the count decides: 7 bytes and then the end, with 10
    // asked for, gives false.
    return arrived();
}

void PipeReader::closeEarly() {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    // Joining a thread twice throws, so this may be called once, and not after finish.
    reader.join();
    close(fd);
    fd = -1;
}

std::string PipeReader::finish() {
    if (reader.joinable()) {
        // The end comes when every copy of the writing end is closed, including the one the test
        // still holds after spawnProgram.
        reader.join();
    }
    std::lock_guard<std::mutex> guard(lock);
    return received;
}
