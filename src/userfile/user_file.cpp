#include "userfile/user_file.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

#include "failure/open_files.hpp"
#include "failure/run_error.hpp"
#include "host/dos_name.hpp"

namespace {

static_assert(USER_RECORD_PART <= USER_RECORD_LENGTH,
              "the part read of a record may not be longer than the record");

// The moment at which the host refused: only a read can fail at its position.
enum class Moment { openOrClose, read };

int codeOfErrno(int error, Moment moment) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return BAD_FILE_NAME;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
    case ENOLCK:
        return PERMISSION_DENIED;
    case ENOMEDIUM:
        return DISK_NOT_READY;
    case EMEDIUMTYPE:
        return DISK_MEDIA_ERROR;
    case EIO:
        return DEVICE_IO_ERROR;
    case EINVAL:
    case EOVERFLOW:
    case ESPIPE:
        return moment == Moment::read ? BAD_RECORD_NUMBER : PATH_FILE_ACCESS_ERROR;
    default:
        // Access refused, a full disk, no descriptor left, a write-only file read, ...
        return PATH_FILE_ACCESS_ERROR;
    }
}

// The console devices cannot give records; the others do not exist on this host. The
// screen opens and refuses its first record instead.
int codeOfDevice(DeviceName device) {
    switch (device) {
    case DeviceName::none:
    case DeviceName::screen:
        return 0;
    case DeviceName::pipe:
        return DEVICE_UNAVAILABLE;
    case DeviceName::keyboard:
    case DeviceName::console:
    case DeviceName::serialOrPrinter:
        return BAD_FILE_MODE;
    }
    return BAD_FILE_MODE;
}

// A refusal of one access that lets the next, narrower one be tried.
bool isAccessRefusal(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EAGAIN:
    case ENOLCK:
        return true;
    default:
        return false;
    }
}

// Reading and writing where allowed, else writing only, else reading only.
OpenResult openWithAccessOrder(const std::string& path) {
    OpenResult opened{-1, 0};
    for (int access : {O_RDWR, O_WRONLY, O_RDONLY}) {
        opened = hostOpen(path, access);
        if (opened.fd >= 0 || !isAccessRefusal(opened.error)) {
            break;
        }
    }
    return opened;
}

// Creates the missing file, empty, under the name it is known by, and closes it again. A
// file of that name that the lookup could not see (in a folder that cannot be listed) is
// there after all: it is the user file, opened by that very name.
std::string createEmptyUserFile(const std::string& directory) {
    std::string path = directory == "/" ? "/" : directory + "/";
    path += CREATED_USER_FILE_NAME;
    OpenResult created = hostOpen(path, O_CREAT | O_EXCL | O_WRONLY);
    if (created.fd < 0 && created.error == EEXIST) {
        return path;
    }
    int error = created.fd >= 0 ? hostClose(created.fd) : created.error;
    if (error != 0) {
        raiseRunError(codeOfErrno(error, Moment::openOrClose), ErrorPlace::userFileCreate);
    }
    return path;
}

// Why an open failed. A loop in the last part of a name whose folder exists is a file that
// cannot be opened, not a missing folder.
int codeOfFailedOpen(int error, const HostName& host) {
    if (error == ELOOP && hostIsDirectory(host.directory)) {
        return PATH_FILE_ACCESS_ERROR;
    }
    return codeOfErrno(error, Moment::openOrClose);
}

// Puts the open file on the list, closed there as closeUserFile would.
void listOpen(UserFile& file, OpenFiles& openFiles) {
    file.open = true;
    addOpenFile(openFiles, OpenFileKind::userFile,
                [&file, &openFiles] { closeUserFile(file, openFiles); });
}

} // namespace

void openUserFile(UserFile& file, OpenFiles& openFiles, std::string_view userDirectory) {
    file = UserFile{};
    file.fd = -1;

    std::string name = std::string(userDirectory) + "\\" + USER_FILE_NAME;
    DeviceName device = deviceNameOf(name);
    if (int code = codeOfDevice(device)) {
        raiseRunError(code, ErrorPlace::userFileDevice);
    }
    if (device == DeviceName::screen) {
        file.isScreenDevice = true;
        listOpen(file, openFiles);
        return;
    }

    HostName host = resolveDosName(name);
    if (host.failure != 0) {
        raiseRunError(host.failure, ErrorPlace::userFileName);
    }
    OpenResult opened = openWithAccessOrder(host.path);
    if (opened.fd < 0 && opened.error == ENOENT && hostIsDirectory(host.directory) &&
        !hostEntryExists(host.path)) {
        host.path = createEmptyUserFile(host.directory);
        opened = openWithAccessOrder(host.path);
    }
    if (opened.fd < 0) {
        raiseRunError(codeOfFailedOpen(opened.error, host), ErrorPlace::userFileOpen);
    }

    FileIdentity identity{};
    int error = hostIdentity(opened.fd, identity);
    if (error != 0 || S_ISDIR(identity.mode)) {
        hostClose(opened.fd);
        raiseRunError(error != 0 ? codeOfErrno(error, Moment::openOrClose) : PATH_FILE_ACCESS_ERROR,
                      ErrorPlace::userFileNotAFile);
    }

    file.fd = opened.fd;
    file.hostPath = host.path;
    file.identity = identity;
    listOpen(file, openFiles);
}

const UserRecord& readUserRecord(UserFile& file, std::int32_t recordNumber) {
    if (recordNumber < 1) {
        raiseRunError(BAD_RECORD_NUMBER, ErrorPlace::userFileRecordNumber);
    }
    if (file.isScreenDevice) {
        raiseRunError(BAD_FILE_MODE, ErrorPlace::userFileScreenRead);
    }
    // Record positions are 32-bit: a record that would start at 2^31 or beyond is refused
    // as a position the file cannot take, whatever the host could reach.
    std::int64_t position = std::int64_t{recordNumber - 1} * std::int64_t{USER_RECORD_LENGTH};
    if (position > std::numeric_limits<std::int32_t>::max()) {
        raiseRunError(BAD_RECORD_NUMBER, ErrorPlace::userFilePosition);
    }

    TransferResult result =
        hostReadAt(file.fd, file.record.bytes.data(), USER_RECORD_PART, position);
    // Whatever lies past the end of the file reads as zero bytes.
    std::fill(file.record.bytes.begin() + static_cast<std::ptrdiff_t>(result.count),
              file.record.bytes.end(), 0);
    if (result.error != 0) {
        raiseRunError(codeOfErrno(result.error, Moment::read), ErrorPlace::userFileRead);
    }
    return file.record;
}

void closeUserFile(UserFile& file, OpenFiles& openFiles) {
    if (!file.open) {
        return;
    }
    file.open = false;
    removeOpenFile(openFiles, OpenFileKind::userFile);
    if (file.isScreenDevice) {
        return;
    }
    int error = hostClose(file.fd);
    file.fd = -1;
    if (error != 0) {
        raiseRunError(codeOfErrno(error, Moment::openOrClose), ErrorPlace::userFileClose);
    }
}
