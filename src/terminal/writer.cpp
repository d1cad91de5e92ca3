#include "terminal/writer.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "signals/signals.hpp"

namespace {

// A pipe that reports room takes this much in one write without blocking.
constexpr std::size_t SHARED_WRITE_PIECE = 4096;
// /dev/null, /dev/zero, /dev/full and their kind: they take or refuse at once.
constexpr unsigned MEMORY_DEVICE_MAJOR = 1;

enum class WriteStep { moved, mustWait, failed };

WriteStep stepOf(ssize_t written, std::string_view& bytes) {
    if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
        return WriteStep::moved;
    }
    if (written < 0 && errno == EINTR) {
        return WriteStep::moved;
    }
    // A write that moves nothing and says nothing is a failure too.
    return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? WriteStep::mustWait
                                                                    : WriteStep::failed;
}

// One write of at most `most` bytes.
WriteStep writeOnce(int fd, std::string_view& bytes, std::size_t most) {
    return stepOf(write(fd, bytes.data(), bytes.size() < most ? bytes.size() : most), bytes);
}

// One send that never blocks, whatever the socket's own flags.
WriteStep sendSome(int fd, std::string_view& bytes) {
    return stepOf(send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL), bytes);
}

bool writeAllBy(int fd, std::string_view bytes, bool bySend) {
    while (!bytes.empty()) {
        WriteStep step = bySend ? sendSome(fd, bytes) : writeOnce(fd, bytes, bytes.size());
        if (step == WriteStep::failed ||
            (step == WriteStep::mustWait && waitUntilWritable(fd) != RoomToWrite::ready)) {
            return false;
        }
    }
    return true;
}

// The pipe or FIFO on `fd` as an open file description of its own, without blocking; -1
// when it cannot be opened so (no reader left, no /proc).
int openPipeAfresh(int fd) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

} // namespace

bool writeAll(int fd, std::string_view bytes) {
    return writeAllBy(fd, bytes, false);
}

bool writeShared(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (waitUntilWritable(fd) != RoomToWrite::ready ||
            writeOnce(fd, bytes, SHARED_WRITE_PIECE) == WriteStep::failed) {
            return false;
        }
    }
    return true;
}

OutputStream openOutputStream(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return {fd, fd, OutputWay::shared};
    }
    if (S_ISREG(status.st_mode) ||
        (S_ISCHR(status.st_mode) && major(status.st_rdev) == MEMORY_DEVICE_MAJOR)) {
        return {fd, fd, OutputWay::direct};
    }
    if (S_ISSOCK(status.st_mode)) {
        return {fd, fd, OutputWay::socket};
    }
    if (S_ISFIFO(status.st_mode)) {
        int own = openPipeAfresh(fd);
        if (own >= 0) {
            return {own, fd, OutputWay::direct};
        }
    }
    return {fd, fd, OutputWay::shared};
}

void closeOutputStream(OutputStream& stream) {
    if (stream.fd != stream.callerFd) {
        close(stream.fd);
        stream = {stream.callerFd, stream.callerFd, OutputWay::shared};
    }
}

bool writeToStream(const OutputStream& stream, std::string_view bytes) {
    switch (stream.way) {
    case OutputWay::direct:
        return writeAll(stream.fd, bytes);
    case OutputWay::socket:
        return writeAllBy(stream.fd, bytes, true);
    case OutputWay::shared:
        break;
    }
    return writeShared(stream.fd, bytes);
}
