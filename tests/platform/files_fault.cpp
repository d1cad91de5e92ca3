// A second lowest file layer for the fault tests: the same calls onto the host, except that
// the call named by TAGSMITH_FAULT fails with the errno it names. The form is
// "CALL:N:ERRNO[:BYTES]": the N-th call of CALL (open, read, write, close, identity,
// truncate) fails with ERRNO after moving BYTES bytes (reads and writes only).

#include "platform/files.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

struct Fault {
    std::string call;
    long callNumber = 0;
    int error = 0;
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
    if (third != std::string::npos) {
        fault.bytesThrough = std::strtoul(text.c_str() + third + 1, nullptr, 10);
    }
    return fault;
}

// The errno this call of `call` is to fail with, 0 when it goes through.
int injectedError(std::string_view call) {
    static const Fault fault = parseFault();
    static long calls = 0;
    if (fault.error == 0 || fault.call != call) {
        return 0;
    }
    return ++calls == fault.callNumber ? fault.error : 0;
}

std::size_t bytesThrough(std::size_t size) {
    static const Fault fault = parseFault();
    return fault.bytesThrough < size ? fault.bytesThrough : size;
}

} // namespace

OpenResult hostOpen(const std::string& path, int flags) {
    if (int error = injectedError("open")) {
        return {-1, error};
    }
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    return {fd, fd < 0 ? errno : 0};
}

TransferResult hostReadAt(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    if (int error = injectedError("read")) {
        ssize_t got = ::pread(fd, buffer, bytesThrough(size), static_cast<off_t>(position));
        return {got > 0 ? static_cast<std::size_t>(got) : 0, error};
    }
    ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(position));
    return got < 0 ? TransferResult{0, errno} : TransferResult{static_cast<std::size_t>(got), 0};
}

TransferResult hostWrite(int fd, const unsigned char* bytes, std::size_t size) {
    if (int error = injectedError("write")) {
        ssize_t put = ::write(fd, bytes, bytesThrough(size));
        return {put > 0 ? static_cast<std::size_t>(put) : 0, error};
    }
    ssize_t put = ::write(fd, bytes, size);
    return put < 0 ? TransferResult{0, errno} : TransferResult{static_cast<std::size_t>(put), 0};
}

int hostClose(int fd) {
    int error = injectedError("close");
    // The descriptor goes away even when the close reports a failure, as on the host.
    int closed = ::close(fd) < 0 ? errno : 0;
    return error != 0 ? error : closed;
}

int hostIdentity(int fd, FileIdentity& identity) {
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

int hostTruncate(int fd) {
    if (int error = injectedError("truncate")) {
        return error;
    }
    return ::ftruncate(fd, 0) < 0 ? errno : 0;
}
