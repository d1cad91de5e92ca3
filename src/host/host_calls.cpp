/*
 * Makes one host call per function and returns its outcome as a value, with errno read straight
 * after the call. Reads and writes shrink their size by the fault's answer and pass the count
 * through transferred; open, identity and truncate return at once on a fault. Nothing here
 * retries, so EINTR and short counts reach the caller as they came.
 */
#include "host/host_calls.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host_faults.hpp"

namespace {

// A transfer that an injected fault cuts short moves only what it lets through.
std::size_t sizeAllowed(const InjectedFault& fault, std::size_t size) {
    // A fault of EIO with bytesThrough 100 cuts a request of 512 to 100; a request of 60 keeps its
    // size, yet EIO is still reported with it.
    return fault.error != 0 && fault.bytesThrough < size ? fault.bytesThrough : size;
}

TransferResult transferred(ssize_t count, const InjectedFault& fault) {
    if (count < 0) {
        return {0, errno};
    }
    // Count and error can both be nonzero here, so a caller must add the count before it acts on
    // the error.
    return {static_cast<std::size_t>(count), fault.error};
}

} // namespace

OpenResult callOpen(const std::string& path, int flags) {
    if (InjectedFault fault = faultBefore(HostCall::open); fault.error != 0) {
        return {-1, fault.error};
    }
    int fd = ::open(path.c_str(), flags, 0666);
    return {fd, fd < 0 ? errno : 0};
}

TransferResult callPread(int fd, unsigned char* buffer, std::size_t size, std::int64_t position) {
    InjectedFault fault = faultBefore(HostCall::read);
    size = sizeAllowed(fault, size);
    // A size cut to 0 skips the host call, leaving a count of 0 beside the fault's error.
    return transferred(size == 0 ? 0 : ::pread(fd, buffer, size, static_cast<off_t>(position)),
                       fault);
}

TransferResult callWrite(int fd, const unsigned char* bytes, std::size_t size) {
    InjectedFault fault = faultBefore(HostCall::write);
    size = sizeAllowed(fault, size);
    return transferred(size == 0 ? 0 : ::write(fd, bytes, size), fault);
}

int callClose(int fd) {
    InjectedFault fault = faultBefore(HostCall::close);
    // The descriptor goes away even when the close reports a failure, as on the host.
    int error = ::close(fd) < 0 ? errno : 0;
    return fault.error != 0 ? fault.error : error;
}

int callFstat(int fd, FileIdentity& identity) {
    if (InjectedFault fault = faultBefore(HostCall::identity); fault.error != 0) {
        return fault.error;
    }
    struct stat status {};
    if (::fstat(fd, &status) < 0) {
        return errno;
    }
    identity = {status.st_dev, status.st_ino, status.st_mode};
    return 0;
}

int callTruncate(int fd) {
    if (InjectedFault fault = faultBefore(HostCall::truncate); fault.error != 0) {
        return fault.error;
    }
    return ::ftruncate(fd, 0) < 0 ? errno : 0;
}
