#include "host/files.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "host/host_calls.hpp"
#include "signals/signals.hpp"

namespace {

// A regular file that refuses for now is locked: that is its failure. Anything else (a
// FIFO, a device) merely has no room yet, and is waited on with the signals taken.
bool mayWaitForRoom(int fd) {
    FileIdentity identity{};
    return callFstat(fd, identity) == 0 && !S_ISREG(identity.mode);
}

} // namespace

// Never blocking in the open: a FIFO with no reader is refused at once (ENXIO), a device
// that waits for its line opens; writes then wait where signals are taken.
OpenResult hostOpen(const std::string& path, int flags) {
    OpenResult opened{};
    do {
        opened = callOpen(path, flags | O_CLOEXEC | O_NONBLOCK);
    } while (opened.fd < 0 && opened.error == EINTR);
    return opened;
}

TransferResult hostReadAt(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    std::size_t done = 0;
    while (done < size) {
        TransferResult got =
            callPread(fd, buffer + done, size - done, position + static_cast<std::int64_t>(done));
        done += got.count;
        if (got.error == EINTR) {
            continue;
        }
        if (got.error != 0) {
            return {done, got.error};
        }
        if (got.count == 0) {
            break;
        }
    }
    return {done, 0};
}

TransferResult hostWrite(int fd, const unsigned char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        TransferResult put = callWrite(fd, bytes + done, size - done);
        if (put.count == 0 && put.error == 0) {
            return {done, EIO}; // a device that takes nothing and says nothing
        }
        done += put.count;
        if (put.error == EINTR) {
            continue;
        }
        if (put.error == EAGAIN && mayWaitForRoom(fd)) {
            if (waitUntilWritable(fd) == RoomToWrite::endingWaitOver) {
                return {done, 0, true};
            }
            continue;
        }
        if (put.error != 0) {
            return {done, put.error};
        }
    }
    return {done, 0};
}

int hostClose(int fd) {
    // A close interrupted by a signal has still released the descriptor on Linux.
    int error = callClose(fd);
    return error == EINTR ? 0 : error;
}

int hostIdentity(int fd, FileIdentity& identity) {
    return callFstat(fd, identity);
}

int hostTruncate(int fd) {
    int error = 0;
    do {
        error = callTruncate(fd);
    } while (error == EINTR);
    return error;
}
