/*
 * Wraps single POSIX file calls so that a failure comes back as an errno value in the result
 * instead of through the global. Nothing is retried here: an interrupted call returns EINTR, and a
 * short read or write returns its smaller count, so callers must loop if they need every byte.
 */
#include "platform/host_calls.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenResult callOpen(const std::string& path, int flags) {
    // The mode counts only when the flags create the file, and the process's umask then takes bits
    // away from it.
    int fd = ::open(path.c_str(), flags, 0666);
    return {fd, fd < 0 ? errno : 0};
}

TransferResult callPread(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(position));
    return got < 0 ? TransferResult{0, errno} : TransferResult{static_cast<std::size_t>(got), 0};
}

TransferResult callWrite(int fd, const unsigned char* bytes, std::size_t size) {
    ssize_t put = ::write(fd, bytes, size);
    return put < 0 ? TransferResult{0, errno} : TransferResult{static_cast<std::size_t>(put), 0};
}

int callClose(int fd) {
    return ::close(fd) < 0 ? errno : 0;
}

int callFstat(int fd, FileIdentity& identity) {
    struct stat status {};
    if (::fstat(fd, &status) < 0) {
        return errno;
    }
    identity = {status.st_dev, status.st_ino, status.st_mode};
    return 0;
}

int callTruncate(int fd) {
    return ::ftruncate(fd, 0) < 0 ? errno : 0;
}
