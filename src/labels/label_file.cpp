#include "labels/label_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

#include "failure/open_files.hpp"
#include "failure/run_error.hpp"
#include "host/dos_name.hpp"
#include "host/files.hpp"
#include "signals/signals.hpp"

namespace {

constexpr std::size_t ZIP_WITHOUT_PLUS4 = 5;
// The longest label: each field at its most, the line ends and the gap.
constexpr std::size_t LONGEST_LABEL =
    2 + (LINE1_SIZE - 1) + 2 + (LINE2_SIZE - 1) + 2 + (LINE3_SIZE - 1) + 2 + (ZIP_SIZE - 1) + 6;

using Bytes = std::span<const unsigned char>;

// The moment at which the host refused: opening differs from moving bytes in two codes.
enum class Moment { create, transfer };

int codeOfErrno(int error, Moment moment) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return BAD_FILE_NAME;
    case EACCES:
    case EPERM:
    case EISDIR:
        return PATH_FILE_ACCESS_ERROR;
    case EROFS:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
    case ENOLCK:
        return PERMISSION_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return moment == Moment::create ? TOO_MANY_FILES : DISK_FULL;
    case EMFILE:
    case ENFILE:
        return TOO_MANY_FILES;
    case ENOMEDIUM:
        return DISK_NOT_READY;
    case EMEDIUMTYPE:
        return DISK_MEDIA_ERROR;
    case EIO:
        return DEVICE_IO_ERROR;
    default:
        return moment == Moment::create ? TOO_MANY_FILES : PATH_FILE_ACCESS_ERROR;
    }
}

// Device names are refused as label files: the console devices cannot take a file's
// output, and the others do not exist on this host.
int codeOfDevice(DeviceName device) {
    switch (device) {
    case DeviceName::none:
        return 0;
    case DeviceName::keyboard:
    case DeviceName::screen:
    case DeviceName::console:
        return BAD_FILE_MODE;
    case DeviceName::pipe:
    case DeviceName::serialOrPrinter:
        return DEVICE_UNAVAILABLE;
    }
    return DEVICE_UNAVAILABLE;
}

bool reachesUserFile(const UserFile& userFile) {
    return userFile.open && !userFile.isScreenDevice;
}

bool isSameFile(const FileIdentity& one, const FileIdentity& other) {
    return one.device == other.device && one.inode == other.inode;
}

// Closes a descriptor that never became the label file, then stops the run.
[[noreturn]] void abandonOpen(int fd, int code, ErrorPlace place) {
    hostClose(fd);
    raiseRunError(code, place);
}

// The code for a label-file name that names a folder: a folder that exists cannot be
// written as a file, and a missing one is a path that is not found.
int folderNameCode(const std::string& path) {
    return hostIsDirectory(path) ? PATH_FILE_ACCESS_ERROR : PATH_NOT_FOUND;
}

// Why the create failed. A loop in the last part of a name whose folder exists is a file
// the host refuses, not a missing folder.
int codeOfFailedCreate(int error, const HostName& host) {
    if (error == ELOOP && hostIsDirectory(host.directory)) {
        return TOO_MANY_FILES;
    }
    return codeOfErrno(error, Moment::create);
}

// Takes the file off the list and releases its descriptor; the errno of the close.
int releaseFile(LabelFile& file, OpenFiles& openFiles) {
    file.open = false;
    file.waiting = 0;
    removeOpenFile(openFiles, OpenFileKind::labelFile);
    return hostClose(file.fd);
}

bool isDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Hands every waiting byte to the file. After a failure, or a write that an ending run
// gave up on, only the bytes that did not reach the file stay waiting, so that a later
// close never writes a byte twice. A full medium closes the file at once, holding what
// fitted.
void writeWaiting(LabelFile& file, OpenFiles& openFiles, ErrorPlace place) {
    TransferResult result = hostWrite(file.fd, file.buffer.data(), file.waiting);
    if (result.error == 0 && !result.endingWaitOver) {
        file.waiting = 0;
        return;
    }
    if (isDiskFull(result.error)) {
        releaseFile(file, openFiles);
        raiseRunError(DISK_FULL, place);
    }
    std::memmove(file.buffer.data(), file.buffer.data() + result.count,
                 file.waiting - result.count);
    file.waiting -= result.count;
    if (result.endingWaitOver) {
        throw EndingWaitOver{};
    }
    raiseRunError(codeOfErrno(result.error, Moment::transfer), place);
}

// A block of 512 bytes goes out only when the byte after it arrives.
void append(LabelFile& file, OpenFiles& openFiles, Bytes bytes) {
    while (!bytes.empty()) {
        if (file.waiting == LABEL_BUFFER_SIZE) {
            writeWaiting(file, openFiles, ErrorPlace::labelFileWrite);
        }
        std::size_t room = LABEL_BUFFER_SIZE - file.waiting;
        std::size_t taken = std::min(room, bytes.size());
        std::memcpy(file.buffer.data() + file.waiting, bytes.data(), taken);
        file.waiting += taken;
        bytes = bytes.subspan(taken);
    }
}

unsigned char* putBytes(unsigned char* at, std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

// The characters of the counted field of `size` bytes at `field`, at most `limit` of them.
// The whole field is copied, a size known here that takes a few moves, and the place after
// the characters returned: what follows them overwrites the rest.
unsigned char* putCharacters(unsigned char* at, const unsigned char* field, std::size_t size,
                             std::size_t limit) {
    std::memcpy(at, field + 1, size - 1);
    return at + std::min({std::size_t{field[0]}, size - 1, limit});
}

// The six lines of the label into `start`, which has room for LONGEST_LABEL bytes; their
// length.
std::size_t putLabel(unsigned char* start, const UserRecord& record, bool wantZipPlus4) {
    const unsigned char* fields = record.bytes.data();
    unsigned char* at = putBytes(start, "\r\n");
    at = putCharacters(at, fields + LINE1_OFFSET, LINE1_SIZE, LINE1_SIZE);
    at = putBytes(at, "\r\n");
    at = putCharacters(at, fields + LINE2_OFFSET, LINE2_SIZE, LINE2_SIZE);
    at = putBytes(at, "\r\n");
    at = putCharacters(at, fields + LINE3_OFFSET, LINE3_SIZE, LINE3_SIZE);
    at = putBytes(at, "  ");
    at = putCharacters(at, fields + ZIP_OFFSET, ZIP_SIZE,
                       wantZipPlus4 ? ZIP_SIZE : ZIP_WITHOUT_PLUS4);
    at = putBytes(at, "\r\n\r\n\r\n");
    return static_cast<std::size_t>(at - start);
}

// The host path of the label file, after every check that needs no open file.
HostName hostNameOfLabelFile(std::string_view labelFileName, const UserFile& userFile) {
    if (labelFileName.empty()) {
        raiseRunError(BAD_FILE_NAME_OR_NUMBER, ErrorPlace::labelFileName);
    }
    if (int code = codeOfDevice(deviceNameOf(labelFileName))) {
        raiseRunError(code, ErrorPlace::labelFileName);
    }
    HostName host = resolveDosName(labelFileName);
    if (host.failure != 0) {
        raiseRunError(host.failure, ErrorPlace::labelFileName);
    }
    if (host.directory == host.path) {
        raiseRunError(folderNameCode(host.path), ErrorPlace::labelFileCreate);
    }
    if (reachesUserFile(userFile) && host.path == userFile.hostPath) {
        raiseRunError(FILE_ALREADY_OPEN, ErrorPlace::labelFileAlreadyOpen);
    }
    return host;
}

// Opens the label file, creating it where it is missing, and empties it; its descriptor.
int openEmptied(const HostName& host, const UserFile& userFile) {
    // Opened without truncation: another spelling, a link or a symbolic link may still
    // reach the user file, and that must be found before a byte of it is lost.
    OpenResult opened = hostOpen(host.path, O_WRONLY | O_CREAT);
    if (opened.fd < 0) {
        raiseRunError(codeOfFailedCreate(opened.error, host), ErrorPlace::labelFileCreate);
    }
    FileIdentity identity{};
    if (int error = hostIdentity(opened.fd, identity)) {
        abandonOpen(opened.fd, codeOfErrno(error, Moment::create), ErrorPlace::labelFileCreate);
    }
    if (reachesUserFile(userFile) && isSameFile(identity, userFile.identity)) {
        abandonOpen(opened.fd, FILE_ALREADY_OPEN, ErrorPlace::labelFileAlreadyOpen);
    }
    // Emptied now, so that after a normal end or a stop the file holds exactly this run's
    // labels. Devices such as /dev/null have nothing to empty.
    if (S_ISREG(identity.mode)) {
        if (int error = hostTruncate(opened.fd)) {
            abandonOpen(opened.fd, codeOfErrno(error, Moment::create), ErrorPlace::labelFileCreate);
        }
    }
    return opened.fd;
}

} // namespace

void createLabelFile(LabelFile& file, OpenFiles& openFiles, std::string_view labelFileName,
                     const UserFile& userFile) {
    file.open = false;
    file.fd = -1;
    file.name = labelFileName;
    file.waiting = 0;

    HostName host = hostNameOfLabelFile(labelFileName, userFile);
    file.fd = openEmptied(host, userFile);
    file.open = true;
    addOpenFile(openFiles, OpenFileKind::labelFile,
                [&file, &openFiles] { closeLabelFile(file, openFiles); });
}

void writeLabel(LabelFile& file, OpenFiles& openFiles, const UserRecord& record,
                bool wantZipPlus4) {
    // Straight into the buffer where the longest label fits; else through a label of its own.
    if (LABEL_BUFFER_SIZE - file.waiting >= LONGEST_LABEL) {
        file.waiting += putLabel(file.buffer.data() + file.waiting, record, wantZipPlus4);
        return;
    }
    std::array<unsigned char, LONGEST_LABEL> label;
    append(file, openFiles, Bytes(label.data(), putLabel(label.data(), record, wantZipPlus4)));
}

void closeLabelFile(LabelFile& file, OpenFiles& openFiles) {
    if (!file.open) {
        return;
    }
    TransferResult written{0, 0};
    if (file.waiting > 0) {
        written = hostWrite(file.fd, file.buffer.data(), file.waiting);
    }
    int writeError = written.error;
    int closeError = releaseFile(file, openFiles);
    if (written.endingWaitOver) {
        throw EndingWaitOver{};
    }
    if (int error = writeError != 0 ? writeError : closeError) {
        raiseRunError(codeOfErrno(error, Moment::transfer), ErrorPlace::labelFileClose);
    }
}
