// A second implementation of the output's host calls for the test build: the same calls,
// except for the fault that TAGSMITH_SHEET_FAULT names. "no-unnamed": the file system has
// no unnamed files (as some network and FUSE file systems). "write-nothing": a write to
// anything but a regular file moves no bytes and names no reason.

#include "sheet/output_calls.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool faultIs(const char* name) {
    const char* setting = std::getenv("TAGSMITH_SHEET_FAULT");
    return setting != nullptr && std::strcmp(setting, name) == 0;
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

ssize_t writeSome(int fd, const unsigned char* bytes, std::size_t count) {
    if (faultIs("write-nothing") && !isRegularFile(fd)) {
        return 0;
    }
    return write(fd, bytes, count);
}
