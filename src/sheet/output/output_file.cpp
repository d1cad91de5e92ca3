#include "sheet/output/output_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/output/output_calls.hpp"
#include "sheet/output/signals.hpp"

namespace {

constexpr std::size_t WRITE_SIZE = 64 * 1024;
constexpr int MOST_LINKS = 40;     // as the system follows
constexpr int NAME_TRIES = 100;    // random names taken already, in a row
constexpr int NO_BYTES_TAKEN = -1; // a write that took no bytes and named no reason
// "-" in messages.
constexpr const char* STANDARD_OUTPUT = "standard output";
// Short, so that any name the folder takes leaves room for it.
constexpr const char* TEMP_STEM = "/.tagsmith-sheet.";

std::string errorText(int error) {
    return error == NO_BYTES_TAKEN ? "the output takes no bytes" : std::strerror(error);
}

[[noreturn]] void failOutput(const std::string& name, const std::string& what, int error) {
    throw SheetError{OUTPUT_FAILED, name, what + ": " + errorText(error)};
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name ends at, its symbolic links followed also where the last one dangles,
// so that the link stays and its target is created or replaced.
std::string followLinks(const std::string& name) {
    std::string path = name;
    for (int hop = 0; hop < MOST_LINKS; ++hop) {
        struct stat status {};
        char target[PATH_MAX];
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof target) {
            failOutput(name, "cannot be followed", length < 0 ? errno : ENAMETOOLONG);
        }
        std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    failOutput(name, "cannot be followed", ELOOP);
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string randomName(const std::string& folder) {
    static constexpr char LETTERS[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    while (getrandom(bytes, sizeof bytes, 0) < 0 && errno == EINTR) {
    }
    std::string name = folder + TEMP_STEM;
    for (unsigned char byte : bytes) {
        name += LETTERS[byte % (sizeof LETTERS - 1)];
    }
    return name;
}

int closeFd(int& fd) {
    int error = fd >= 0 && closeFile(fd) != 0 ? errno : 0;
    fd = -1;
    return error;
}

// The temporary's name and its guard go together.
void removeName(OutputFile& output) {
    if (!output.tempPath.empty()) {
        SignalsHeld held;
        unlink(output.tempPath.c_str());
        releaseTemporary();
        output.tempPath.clear();
    }
}

void removeTemporary(OutputFile& output) {
    closeFd(output.fd);
    removeName(output);
}

// Puts a new name on the file through `makeName` (open or link) and guards it, both with
// the signals held: a name that someone else took first is never guarded. Gives the name,
// or empty with errno set.
template <typename MakeName> std::string guardedName(const std::string& folder, MakeName makeName) {
    for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
        std::string path = randomName(folder);
        SignalsHeld held;
        if (makeName(path)) {
            if (guardTemporary(path)) {
                return path;
            }
            unlink(path.c_str());
            errno = ENAMETOOLONG;
        }
        if (errno != EEXIST) {
            return "";
        }
    }
    return "";
}

// A file that linkat can name: the unnamed file is linked through /proc, so /proc must be
// there.
bool canBeLinked(int fd) {
    return access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) == 0;
}

// The temporary in `folder`: unnamed where the file system has that (and, when it is to be
// linked in, /proc is there); else a guarded name, removed at once when `linked` is false.
void createTemporary(OutputFile& output, const std::string& folder, mode_t mode, bool linked) {
    int fd = openUnnamedFile(folder);
    if (fd >= 0 && linked && !canBeLinked(fd)) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        std::string path = guardedName(folder, [&fd](const std::string& name) {
            fd = openNewFile(name);
            return fd >= 0;
        });
        if (path.empty()) {
            failOutput(output.name, "cannot be created in " + folder, errno);
        }
        output.tempPath = path;
    }
    output.fd = fd;
    if (!linked) {
        removeName(output);
    }
    if (fchmod(fd, mode) != 0) {
        int error = errno;
        removeTemporary(output);
        failOutput(output.name, "cannot be created", error);
    }
}

// In $TMPDIR where it is set and can hold it, else in /tmp.
void createCopyTemporary(OutputFile& output) {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') {
        try {
            createTemporary(output, folder, 0600, false);
            return;
        } catch (const SheetError&) {
        }
    }
    createTemporary(output, "/tmp", 0600, false);
}

// Standard output, a device or a pipe gets the finished document copied; until then the
// document waits in an unnamed temporary.
OutputFile openCopied(const std::string& name, int destination) {
    OutputFile output{name, "", destination, -1, "", 0, {}};
    try {
        createCopyTemporary(output);
    } catch (...) {
        if (destination != STDOUT_FILENO) {
            close(destination);
        }
        throw;
    }
    return output;
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A socket cannot be opened by name; one that is a standard stream of the run (as
// /dev/stdout names it under a service manager) is written through that stream instead.
int openStreamSocket(const struct stat& named) {
    for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        if (fstat(stream, &status) == 0 && isSameFile(status, named)) {
            return fcntl(stream, F_DUPFD_CLOEXEC, 0);
        }
    }
    errno = ENXIO;
    return -1;
}

OutputFile openDevice(const std::string& name, const struct stat& named) {
    int fd = S_ISSOCK(named.st_mode) ? openStreamSocket(named)
                                     : open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failOutput(name, "cannot be opened", errno);
    }
    if (isatty(fd)) {
        close(fd);
        throw SheetError{BAD_INPUT, name, "is a terminal; name a file or a printer"};
    }
    return openCopied(name, fd);
}

OutputFile openFile(const std::string& name, const std::string& path, mode_t mode) {
    OutputFile output{name, path, -1, -1, "", 0, {}};
    createTemporary(output, folderOf(path), mode, true);
    return output;
}

void refuseLabelFile(const std::string& name, const struct stat& output,
                     const std::string& labelFileName) {
    struct stat input {};
    if (stat(labelFileName.c_str(), &input) == 0 && isSameFile(output, input)) {
        throw SheetError{BAD_INPUT, name, "is the label file itself; choose another output"};
    }
}

// An existing file is replaced only where the shell's ">" could write it.
void refuseReadOnly(const std::string& name, const std::string& path) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        failOutput(name, "cannot be replaced", errno);
    }
}

int waitForRoom(int fd) {
    pollfd request{fd, POLLOUT, 0};
    while (poll(&request, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// A descriptor that the caller left non-blocking is waited for, not spun on.
int writeAll(int fd, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = writeOnce(fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
        } else if (written == 0) {
            return NO_BYTES_TAKEN;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (int error = waitForRoom(fd); error != 0) {
                return error;
            }
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

void flushWaiting(OutputFile& output) {
    if (output.error == 0) {
        output.error = writeAll(output.fd, output.waiting.data(), output.waiting.size());
    }
    output.waiting.clear();
}

void copyToDestination(const OutputFile& output) {
    std::vector<unsigned char> buffer(WRITE_SIZE);
    off_t position = 0;
    for (;;) {
        ssize_t got = pread(output.fd, buffer.data(), buffer.size(), position);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failOutput(output.name, "cannot be read back", errno);
        }
        if (got == 0) {
            return;
        }
        if (int error = writeAll(output.destination, buffer.data(), static_cast<std::size_t>(got));
            error != 0) {
            failOutput(output.name, "cannot be written", error);
        }
        position += got;
    }
}

// An unnamed temporary is linked onto a new name at once; an existing file is replaced
// through a guarded name beside it, renamed onto it.
int linkIn(OutputFile& output) {
    if (output.tempPath.empty()) {
        std::string self = "/proc/self/fd/" + std::to_string(output.fd);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, output.finalPath.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
        output.tempPath = guardedName(folderOf(output.finalPath), [&self](const std::string& name) {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (output.tempPath.empty()) {
            return errno;
        }
    }
    SignalsHeld held;
    if (rename(output.tempPath.c_str(), output.finalPath.c_str()) != 0) {
        return errno;
    }
    releaseTemporary();
    output.tempPath.clear();
    return 0;
}

// Standard output stays open: the caller's, not the run's.
int closeDestination(OutputFile& output) {
    if (output.destination == STDOUT_FILENO) {
        output.destination = -1;
        return 0;
    }
    return closeFd(output.destination);
}

// Once the document is written through and in its place, a failed close loses nothing.
void commitFile(OutputFile& output) {
    if (int error = fsync(output.fd) != 0 ? errno : linkIn(output); error != 0) {
        abandonOutput(output);
        failOutput(output.name, "cannot be written", error);
    }
    closeFd(output.fd);
}

void commitCopy(OutputFile& output) {
    try {
        copyToDestination(output);
    } catch (...) {
        abandonOutput(output);
        throw;
    }
    closeFd(output.fd);
    if (int error = closeDestination(output); error != 0) {
        failOutput(output.name, "cannot be written", error);
    }
}

} // namespace

OutputFile openOutput(const std::string& name, const std::string& labelFileName) {
    if (name == "-") {
        if (isatty(STDOUT_FILENO)) {
            throw SheetError{BAD_INPUT, STANDARD_OUTPUT, "is a terminal; redirect it"};
        }
        // A closed standard output would otherwise get the temporary's own number.
        if (fcntl(STDOUT_FILENO, F_GETFL) < 0) {
            failOutput(STANDARD_OUTPUT, "cannot be written", errno);
        }
        return openCopied(STANDARD_OUTPUT, STDOUT_FILENO);
    }
    // A device or a pipe is opened through the name as given: the links of /dev/stdout and
    // /proc/self/fd/N name no file that could be followed by hand. Links are followed only
    // to a file to be replaced or created.
    struct stat existing {};
    bool exists = stat(name.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw SheetError{OUTPUT_FAILED, name, "is a folder"};
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return openDevice(name, existing);
    }
    std::string path = followLinks(name);
    if (!exists) {
        return openFile(name, path, newFileMode());
    }
    refuseLabelFile(name, existing, labelFileName);
    refuseReadOnly(name, path);
    return openFile(name, path, existing.st_mode & 07777);
}

OutputFile openTemporaryOutput() {
    OutputFile output{"the document's temporary", "", -1, -1, "", 0, {}};
    createCopyTemporary(output);
    return output;
}

void writeOutput(OutputFile& output, const unsigned char* bytes, std::size_t count) {
    output.waiting.insert(output.waiting.end(), bytes, bytes + count);
    if (output.waiting.size() >= WRITE_SIZE) {
        flushWaiting(output);
    }
}

void finishOutput(OutputFile& output) {
    flushWaiting(output);
    if (output.error != 0) {
        int error = output.error;
        abandonOutput(output);
        failOutput(output.name, "cannot be written", error);
    }
}

void commitOutput(OutputFile& output) {
    if (output.finalPath.empty() && output.destination < 0) {
        closeFd(output.fd);
    } else if (output.destination >= 0) {
        commitCopy(output);
    } else {
        commitFile(output);
    }
}

void abandonOutput(OutputFile& output) {
    removeTemporary(output);
    closeDestination(output);
}
