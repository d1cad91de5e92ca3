/*
 * Carries each transfer through short counts and interruptions until it is complete or fails, and
 * hands errno back as a value. Reads name their own position and leave the descriptor's offset
 * alone, while writes continue from that offset and move it on.
 */
#include "platform/files.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenResult hostOpen(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return {fd, fd < 0 ? errno : 0};
}

TransferResult hostReadAt(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    std::size_t done = 0;
    while (done < size) {
        // If 200 of 512 bytes arrived, the next turn asks for 312 at position + 200.
        ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {done, errno};
        }
        // The end of the file is no error: the caller sees it as a count below size.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return {done, 0};
}

TransferResult hostWrite(int fd, const unsigned char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            // The count tells how many bytes went out before the failure.
            return {done, errno};
        }
        done += static_cast<std::size_t>(put);
    }
    return {done, 0};
}

int hostClose(int fd) {
    // A close interrupted by a signal has still released the descriptor on Linux.
    if (::close(fd) < 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

int hostIdentity(int fd, FileIdentity& identity) {
    struct stat status {};
    if (::fstat(fd, &status) < 0) {
        return errno;
    }
    identity = {status.st_dev, status.st_ino, status.st_mode};
    return 0;
}

int hostTruncate(int fd) {
    // The descriptor's offset stays where it was.
    return ::ftruncate(fd, 0) < 0 ? errno : 0;
}
