/*
 * Passes each call straight to the system, leaving errno and retries to the caller.
 */
#include "sheet/output/output_calls.hpp"

#include <fcntl.h>
#include <unistd.h>

int openUnnamedFile(const std::string& folder) {
    // O_EXCL must stay out: with O_TMPFILE it would stop linkIn from linking the file to a name.
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int openNewFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

ssize_t writeOnce(int fd, const unsigned char* bytes, std::size_t count) {
    return write(fd, bytes, count);
}

int closeFile(int fd) {
    return close(fd);
}
