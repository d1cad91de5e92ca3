/*
 * Gathers a document's bytes in memory and writes them out so that a named regular file is
 * replaced in one step. openOutput picks standard output, an existing device or pipe, or a
 * temporary; writeOutput queues and drains bytes; commitOutput or abandonOutput comes last. A
 * failed write is only remembered in the OutputFile and is thrown at commit, so a caller must
 * commit to learn of it. The temporary's path is also held in one process-wide buffer for the
 * signal handler, which therefore guards one temporary at a time.
 */
#include "sheet/output_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheet/sheet_error.hpp"

namespace {

constexpr std::size_t WRITE_SIZE = 64 * 1024;

// The temporary that a terminating signal must not leave behind. Kept as plain bytes: the
// handler may use nothing that allocates.
char pendingTemp[4096];

void removeTempAndDie(int signalNumber) {
    if (pendingTemp[0] != '\0') {
        unlink(pendingTemp);
    }
    // With the default action restored, the raised signal ends the process once the handler
    // returns, so the parent sees a death by that signal and not an ordinary exit.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void guardTemp(const std::string& path) {
    if (path.size() >= sizeof pendingTemp) {
        return; // such a name cannot be created anyway
    }
    // The path is copied, closing NUL included, before the handlers are first set, so that they do
    // not meet a half-written name.
    std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        signal(signalNumber, removeTempAndDie);
    }
}

void releaseTemp() {
    // One byte is enough: the handlers stay installed, but skip the unlink.
    pendingTemp[0] = '\0';
}

[[noreturn]] void failOutput(const std::string& name, const std::string& what, int error) {
    throw SheetError{OUTPUT_FAILED, name, what + ": " + std::strerror(error)};
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    // Inode numbers are unique only within a device, so both must agree. Links and other spellings
    // of one path match too.
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

void refuseLabelFile(const std::string& name, const struct stat& output,
                     const std::string& labelFileName) {
    struct stat input {};
    if (stat(labelFileName.c_str(), &input) == 0 && isSameFile(output, input)) {
        throw SheetError{BAD_INPUT, name, "is the label file itself; choose another output"};
    }
}

mode_t newFileMode() {
    // The mask can only be read by setting it, so it is zero for a moment. A mask of 022 gives
    // 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Devices and pipes take the bytes as they come; there is nothing to rename.
OutputFile openInPlace(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        failOutput(name, "cannot be opened", errno);
    }
    return OutputFile{name, "", name, fd, 0, {}};
}

OutputFile openTemporary(const std::string& name, const std::string& target, mode_t mode) {
    std::filesystem::path path(target);
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    // "out.pdf" gives "./.out.pdf.XXXXXX". The temporary shares the target's folder because rename
    // cannot cross file systems.
    std::string temp = folder + "/." + path.filename().string() + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        failOutput(name, "cannot be created in " + folder, errno);
    }
    guardTemp(temp);
    // mkostemp creates the file readable by its owner alone, so the wanted mode is set here.
    if (fchmod(fd, mode) != 0) {
        int error = errno;
        close(fd);
        unlink(temp.c_str());
        releaseTemp();
        failOutput(name, "cannot be created", error);
    }
    return OutputFile{name, temp, target, fd, 0, {}};
}

} // namespace

OutputFile openOutput(const std::string& name, const std::string& labelFileName) {
    // A reader that goes away is a failed write, reported, not a silent end.
    signal(SIGPIPE, SIG_IGN);
    if (name == "-") {
        if (isatty(STDOUT_FILENO)) {
            throw SheetError{BAD_INPUT, "-o -", "standard output is a terminal; redirect it"};
        }
        return OutputFile{name, "", name, STDOUT_FILENO, 0, {}};
    }
    struct stat existing {};
    if (stat(name.c_str(), &existing) != 0) {
        return openTemporary(name, name, newFileMode());
    }
    // This comes before openInPlace, which truncates what it opens.
    refuseLabelFile(name, existing, labelFileName);
    if (S_ISDIR(existing.st_mode)) {
        throw SheetError{OUTPUT_FAILED, name, "is a folder"};
    }
    if (!S_ISREG(existing.st_mode)) {
        return openInPlace(name);
    }
    // A symbolic link keeps pointing at the file, which is replaced where it lies.
    std::error_code ignored;
    std::filesystem::path target = std::filesystem::canonical(name, ignored);
    return openTemporary(name, target.empty() ? name : target.string(), existing.st_mode & 07777);
}

namespace {

void writeAll(OutputFile& output, const unsigned char* bytes, std::size_t count) {
    // write may take fewer bytes than asked: of 65536, 40000 may go first and 25536 next. EINTR is
    // tried again; another error ends the loop.
    while (count > 0 && output.error == 0) {
        ssize_t written = write(output.fd, bytes, count);
        if (written < 0) {
            if (errno != EINTR) {
                output.error = errno;
            }
            continue;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void flushWaiting(OutputFile& output) {
    writeAll(output, output.waiting.data(), output.waiting.size());
    output.waiting.clear();
}

} // namespace

void writeOutput(OutputFile& output, const unsigned char* bytes, std::size_t count) {
    output.waiting.insert(output.waiting.end(), bytes, bytes + count);
    if (output.waiting.size() >= WRITE_SIZE) {
        flushWaiting(output);
    }
}

void commitOutput(OutputFile& output) {
    flushWaiting(output);
    bool isTemporary = !output.tempPath.empty();
    // The data must reach the disk before the rename gives it the final name.
    if (output.error == 0 && isTemporary && fsync(output.fd) != 0) {
        output.error = errno;
    }
    if (output.fd != STDOUT_FILENO && close(output.fd) != 0 && output.error == 0) {
        output.error = errno;
    }
    // Keeps abandonOutput below from closing the descriptor a second time.
    output.fd = -1;
    if (output.error == 0 && isTemporary &&
        rename(output.tempPath.c_str(), output.finalPath.c_str()) != 0) {
        output.error = errno;
    }
    if (output.error != 0) {
        abandonOutput(output);
        failOutput(output.name, "cannot be written", output.error);
    }
    // Released only after the rename, so a signal before it still removes the temporary.
    releaseTemp();
}

void abandonOutput(OutputFile& output) {
    if (output.fd >= 0 && output.fd != STDOUT_FILENO) {
        close(output.fd);
    }
    output.fd = -1;
    if (!output.tempPath.empty()) {
        unlink(output.tempPath.c_str());
        releaseTemp();
    }
}
