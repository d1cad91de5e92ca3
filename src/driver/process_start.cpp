/*
 * Prepares the process before the console is taken over: closed standard streams are filled first,
 * then signal handling is installed.
 */
#include "driver/process_start.hpp"

#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

#include "signals/signals.hpp"

namespace {

void reopenClosedStandardStreams() {
    // Ascending order matters: with 0 and 1 both closed, 0 must be filled first for the next
    // open() to return 1.
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // open() returns the lowest free number, which is this stream's.
        int fd = ::open("/dev/null", O_RDWR);
        if (fd >= 0 && fd != stream) {
            ::dup2(fd, stream);
            ::close(fd);
        }
    }
}

} // namespace

void startProcess() {
    reopenClosedStandardStreams();
    installSignalHandling();
}
