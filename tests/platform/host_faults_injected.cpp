// A second set of single host calls for the fault tests: the same calls, except that the
// call named by TAGSMITH_FAULT fails with the errno it names. The form is
// "CALL:N:ERRNO[:BYTES]": the N-th call of CALL (open, read, write, close, identity,
// truncate) fails with ERRNO after moving BYTES bytes (reads and writes only). In place of
// an errno, a crash: SIGSEGV, SIGBUS, SIGFPE or SIGABRT is raised there, EXCEPTION throws
// an exception nobody expects, NOMEMORY throws std::bad_alloc.

#include "platform/host_calls.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ErrnoName {
    std::string_view name;
    int value;
};

constexpr ErrnoName ERRNO_NAMES[] = {
    {"EIO", EIO},       {"ENOMEDIUM", ENOMEDIUM}, {"EMEDIUMTYPE", EMEDIUMTYPE},
    {"EINVAL", EINVAL}, {"EOVERFLOW", EOVERFLOW}, {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},         {"EAGAIN", EAGAIN},
    {"ENOLCK", ENOLCK}, {"ETXTBSY", ETXTBSY},     {"EROFS", EROFS},
    {"EACCES", EACCES}, {"EPERM", EPERM},         {"EMFILE", EMFILE},
    {"ENFILE", ENFILE}, {"EBADF", EBADF},         {"ENAMETOOLONG", ENAMETOOLONG},
    {"ENOENT", ENOENT}, {"ESPIPE", ESPIPE},       {"ENXIO", ENXIO},
};

enum class Crash { none, signal, exception, noMemory };

struct CrashName {
    std::string_view name;
    Crash crash;
    int signalNumber;
};

constexpr CrashName CRASH_NAMES[] = {
    {"SIGSEGV", Crash::signal, SIGSEGV}, {"SIGBUS", Crash::signal, SIGBUS},
    {"SIGFPE", Crash::signal, SIGFPE},   {"SIGABRT", Crash::signal, SIGABRT},
    {"EXCEPTION", Crash::exception, 0},  {"NOMEMORY", Crash::noMemory, 0},
};

struct Fault {
    std::string call;
    long callNumber = 0;
    int error = 0;
    Crash crash = Crash::none;
    int signalNumber = 0;
    std::size_t bytesThrough = 0;
};

Fault parseFault() {
    Fault fault;
    const char* setting = std::getenv("TAGSMITH_FAULT");
    if (setting == nullptr) {
        return fault;
    }
    std::string text = setting;
    std::size_t first = text.find(':');
    std::size_t second = text.find(':', first + 1);
    std::size_t third = text.find(':', second + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return fault;
    }
    fault.call = text.substr(0, first);
    fault.callNumber = std::atol(text.substr(first + 1, second - first - 1).c_str());
    std::string name = text.substr(second + 1, third - second - 1);
    for (const ErrnoName& entry : ERRNO_NAMES) {
        if (entry.name == name) {
            fault.error = entry.value;
        }
    }
    for (const CrashName& entry : CRASH_NAMES) {
        if (entry.name == name) {
            fault.crash = entry.crash;
            fault.signalNumber = entry.signalNumber;
            fault.error = EIO; // not reached: the crash comes first
        }
    }
    if (third != std::string::npos) {
        fault.bytesThrough = std::strtoul(text.c_str() + third + 1, nullptr, 10);
    }
    return fault;
}

void crash(const Fault& fault) {
    switch (fault.crash) {
    case Crash::none:
        return;
    case Crash::signal:
        std::raise(fault.signalNumber);
        return;
    case Crash::exception:
        throw std::runtime_error("injected failure");
    case Crash::noMemory:
        throw std::bad_alloc();
    }
}

// The errno this call of `call` is to fail with, 0 when it goes through.
int injectedError(std::string_view call) {
    static const Fault fault = parseFault();
    static long calls = 0;
    if (fault.error == 0 || fault.call != call || ++calls != fault.callNumber) {
        return 0;
    }
    crash(fault);
    return fault.error;
}

std::size_t bytesThrough(std::size_t size) {
    static const Fault fault = parseFault();
    return fault.bytesThrough < size ? fault.bytesThrough : size;
}

} // namespace

OpenResult callOpen(const std::string& path, int flags) {
    if (int error = injectedError("open")) {
        return {-1, error};
    }
    int fd = ::open(path.c_str(), flags, 0666);
    return {fd, fd < 0 ? errno : 0};
}

TransferResult callPread(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    int error = injectedError("read");
    if (error != 0) {
        size = bytesThrough(size);
    }
    ssize_t got = size == 0 ? 0 : ::pread(fd, buffer, size, static_cast<off_t>(position));
    if (got < 0) {
        return {0, errno};
    }
    return {static_cast<std::size_t>(got), error};
}

TransferResult callWrite(int fd, const unsigned char* bytes, std::size_t size) {
    int error = injectedError("write");
    if (error != 0) {
        size = bytesThrough(size);
    }
    ssize_t put = size == 0 ? 0 : ::write(fd, bytes, size);
    if (put < 0) {
        return {0, errno};
    }
    return {static_cast<std::size_t>(put), error};
}

int callClose(int fd) {
    int error = injectedError("close");
    // The descriptor goes away even when the close reports a failure, as on the host.
    int closed = ::close(fd) < 0 ? errno : 0;
    return error != 0 ? error : closed;
}

int callFstat(int fd, FileIdentity& identity) {
    if (int error = injectedError("identity")) {
        return error;
    }
    struct stat status {};
    if (::fstat(fd, &status) < 0) {
        return errno;
    }
    identity = {status.st_dev, status.st_ino, status.st_mode};
    return 0;
}

int callTruncate(int fd) {
    if (int error = injectedError("truncate")) {
        return error;
    }
    return ::ftruncate(fd, 0) < 0 ? errno : 0;
}
