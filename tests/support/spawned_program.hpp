#pragma once
// The program started in the background with standard streams that the test chooses (a
// FIFO it keeps open, a pipe it reads at its own pace), so that the test can act while it
// runs: send signals, watch it stop and go on, close its output.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

struct SpawnOptions {
    std::string workDir = ".";
    int inputFd = -1;  // becomes standard input
    int outputFd = -1; // becomes standard output
    std::vector<std::string> prefix;
    // A session of its own (no controlling terminal, an orphaned process group, which the
    // system never stops by SIGTSTP); otherwise a process group of its own in the test's
    // session, which a SIGTSTP stops.
    bool ownSession = true;
};

// Forks and starts `binary` with the given streams, in a session or a process group of its
// own; the descriptors stay open in the test. Throws when it cannot fork.
pid_t spawnProgram(const std::string& binary, const SpawnOptions& options);

struct ProgramEnd {
    bool ended;       // false: still running after the wait, then killed
    int exitCode;     // -1 when ended by a signal
    int signalNumber; // the ending signal, 0 otherwise
};

// Waits for the program to end; after `timeout` the result tells that it had not ended, and
// the program is killed (SIGKILL) and reaped unless `killWhenLate` is false.
ProgramEnd waitForEnd(pid_t program, std::chrono::milliseconds timeout, bool killWhenLate = true);

// Waits until the program has stopped (SIGSTOP or the like); false after `timeout`.
bool waitUntilStopped(pid_t program, std::chrono::milliseconds timeout);

// Reads a pipe in a thread of its own until its end, at full speed or one small piece per
// pause, keeping what arrived. The reading end can be closed early, as a reader that goes
// away would.
struct PipeReader {
    // `slowly`: from the first read on, so that no fast read comes before readSlowly.
    explicit PipeReader(int readEnd, bool slowly = false);
    ~PipeReader();
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    void readSlowly(bool slowly);
    // Waits until at least `count` bytes arrived; false after `timeout` or at the end.
    bool waitForBytes(std::size_t count, std::chrono::milliseconds timeout);
    // Stops reading and closes the reading end at once.
    void closeEarly();
    // Waits for the end of the pipe and gives all that arrived.
    std::string finish();

    int fd;
    std::mutex lock;
    std::string received;
    bool slow = false;
    bool ended = false;
    bool closing = false;
    std::thread reader;
};
