// A second implementation of the output's host calls for the test build: the same calls,
// except for the fault that TAGSMITH_SHEET_FAULT names. "no-unnamed": the file system has
// no unnamed files (as some network and FUSE file systems). "write-nothing": a write to
// anything but a regular file moves no bytes and names no reason. "crash-segv" and
// "crash-abort": the first write to a regular file (the temporary) crashes the program
// for real, by a fault or by abort(). "name-taken": the first name tried for a named
// temporary is taken by someone else (a file holding "another's"), and a SIGTERM comes
// just as the next one is made, while a thread (as a library's may) takes any signal that
// the program holds back. "close-fails": closing a regular file reports an I/O error (as a
// network file system may, after the data was written). Faults are joined by commas.

#include "sheet/output/output_calls.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool faultIs(const std::string& name) {
    const char* setting = std::getenv("TAGSMITH_SHEET_FAULT");
    return setting != nullptr &&
           ("," + std::string(setting) + ",").find("," + name + ",") != std::string::npos;
}

// A write to a page that may not be written: a fault the kernel sends, not a kill.
[[noreturn]] void crashByFault() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
    std::abort();
}

// An idle thread that takes any signal the program holds back. It takes signals only while
// it waits for them, so it notes each one it took and went on from.
std::atomic<bool> threadWentOn{false};

void startThreadTakingSignals() {
    std::thread([] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        sigset_t none;
        sigemptyset(&none);
        for (;;) {
            sigsuspend(&none);
            threadWentOn = true;
        }
    }).detach();
}

// A SIGTERM sent to the process, which the thread above takes; returns once that thread has
// gone on from it, which a program that dies by it there never lets happen.
void terminateWhileHeld() {
    kill(getpid(), SIGTERM);
    for (int polls = 0; polls < 10'000 && !threadWentOn; ++polls) {
        usleep(1000);
    }
}

bool isRegularFile(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

int openUnnamedFile(const std::string& folder) {
    if (faultIs("no-unnamed")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int openNewFile(const std::string& path) {
    static int namesTried = 0;
    bool nameTaken = faultIs("name-taken");
    if (nameTaken && ++namesTried == 1) {
        startThreadTakingSignals();
        int other = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (other >= 0) {
            write(other, "another's", 9);
            close(other);
        }
        errno = EEXIST;
        return -1;
    }
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (nameTaken && namesTried == 2) {
        terminateWhileHeld();
    }
    return fd;
}

ssize_t writeOnce(int fd, const unsigned char* bytes, std::size_t count) {
    if (faultIs("crash-segv") && isRegularFile(fd)) {
        crashByFault();
    }
    if (faultIs("crash-abort") && isRegularFile(fd)) {
        std::abort();
    }
    if (faultIs("write-nothing") && !isRegularFile(fd)) {
        return 0;
    }
    return write(fd, bytes, count);
}

int closeFile(int fd) {
    bool failing = faultIs("close-fails") && isRegularFile(fd);
    int result = close(fd);
    if (failing) {
        errno = EIO;
        return -1;
    }
    return result;
}
