// Arbitrary answers as file names: the device test and the host path built from a name,
// checked against what any well-formed path must be, then, inside a private working
// directory, used as the label-file name next to an open user file, which must stay
// byte for byte as it was. Nothing is created outside that directory.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "failure/open_files.hpp"
#include "failure/run_error.hpp"
#include "fuzz_support.hpp"
#include "host/dos_name.hpp"
#include "labels/label_file.hpp"
#include "userfile/user_file.hpp"

namespace {

constexpr std::size_t MAX_ANSWER = 255;

// The working directory of the whole process, with a user file and a few folders in it.
struct Sandbox {
    std::string path; // as the host spells it, no symbolic links
    std::string userFile;
    std::string userFileBytes;
    std::vector<std::string> folders;
    std::string oldLabelFile; // an existing file that a label file may replace
};

Sandbox sandbox;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

DeviceName expectedDevice(std::string_view name) {
    if (name.size() < 5 || name[4] != ':') {
        return DeviceName::none;
    }
    std::string word;
    for (char c : name.substr(0, 4)) {
        word += upper(c);
    }
    if (word == "PIPE") {
        return DeviceName::pipe;
    }
    if (word == "KYBD") {
        return DeviceName::keyboard;
    }
    if (word == "SCRN") {
        return DeviceName::screen;
    }
    if (word == "CONS") {
        return DeviceName::console;
    }
    if (word == "COM1" || word == "COM2" || word == "LPT1" || word == "LPT2" || word == "LPT3") {
        return DeviceName::serialOrPrinter;
    }
    return DeviceName::none;
}

// The code that the label file's creation gives for a device name.
int labelDeviceCode(DeviceName device) {
    return device == DeviceName::pipe || device == DeviceName::serialOrPrinter ? DEVICE_UNAVAILABLE
                                                                               : BAD_FILE_MODE;
}

std::vector<std::string> partsOf(std::string_view text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (isSeparator(c)) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// What the name says about itself, before any file system is asked.
struct NameShape {
    bool otherDrive;       // a drive letter other than C
    bool absolute;         // begins, after any drive, with a separator
    std::string rest;      // the name after any drive letter and colon
    bool climbsOut;        // its ".." parts climb above the directory it starts from
    bool breaksCharacters; // a forbidden byte, or a colon out of place
    bool wildcardLast;     // the text after the last separator holds * or ?
    bool tooManyDots;      // a part other than ".." with more than one dot
    bool plain;            // short, and every part an ordinary name
};

bool isPlainCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool isPlainPart(const std::string& part) {
    if (part.empty() || part.size() > 12 || part == "." || part == "..") {
        return false;
    }
    int dots = 0;
    for (char c : part) {
        if (c == '.') {
            ++dots;
        } else if (!isPlainCharacter(c)) {
            return false;
        }
    }
    return dots <= 1;
}

bool isForbiddenByte(unsigned char c) {
    return c < 32 || c >= 127 ||
           std::string_view("\"+,;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos;
}

NameShape shapeOf(std::string_view name) {
    NameShape shape{};
    bool hasDrive = name.size() >= 2 && name[1] == ':' &&
                    ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    shape.otherDrive = hasDrive && upper(name[0]) != 'C';
    shape.rest = std::string(hasDrive ? name.substr(2) : name);
    shape.absolute = !shape.rest.empty() && isSeparator(shape.rest.front());

    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool driveColon = hasDrive && i == 1;
        if ((c == ':' && !driveColon) || (c != ':' && isForbiddenByte(c))) {
            shape.breaksCharacters = true;
        }
    }

    std::vector<std::string> parts = partsOf(shape.rest);
    std::string_view last = parts.back();
    shape.wildcardLast = last.find_first_of("*?") != std::string_view::npos;

    int depth = 0;
    shape.plain = !shape.rest.empty() && name.size() <= 60 && !shape.otherDrive;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool leadingRoot = i == 0 && shape.absolute;
        if (!leadingRoot && !isPlainPart(part)) {
            shape.plain = false;
        }
        if (part == "..") {
            if (--depth < 0) {
                shape.climbsOut = true;
            }
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (part != ".." && part.find('.') != part.rfind('.')) {
            shape.tooManyDots = true;
        }
    }
    return shape;
}

bool lies(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder + "/");
}

std::string parentOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Every host path that a name resolves to is absolute and holds no "", "." or ".." part.
void checkWellFormed(const HostName& host) {
    if (host.path.empty() || host.path.front() != '/') {
        failFuzzCheck("host path not absolute: " + host.path);
    }
    if (host.path != "/") {
        std::vector<std::string> parts = partsOf(std::string_view(host.path).substr(1));
        for (const std::string& part : parts) {
            if (part.empty() || part == "." || part == "..") {
                failFuzzCheck("host path with an empty, . or .. part: " + host.path);
            }
        }
        // A name that ends in a separator, or has no parts, names a directory itself.
        if (host.directory != parentOf(host.path) && host.directory != host.path) {
            failFuzzCheck("directory " + host.directory + " does not hold " + host.path);
        }
    }
}

void checkResolved(std::string_view name, const HostName& host) {
    NameShape shape = shapeOf(name);
    if (shape.otherDrive && host.failure == 0) {
        failFuzzCheck("a name on another drive resolved");
    }
    if (!shape.otherDrive && (shape.breaksCharacters || shape.wildcardLast || shape.tooManyDots) &&
        host.failure != BAD_FILE_NAME) {
        failFuzzCheck("a name against the naming rules gave failure " +
                      std::to_string(host.failure));
    }
    if (shape.plain && host.failure != 0) {
        failFuzzCheck("an ordinary name gave failure " + std::to_string(host.failure));
    }
    if (host.failure != 0) {
        return;
    }
    checkWellFormed(host);
    if (!shape.absolute && !shape.climbsOut && !lies(host.path, sandbox.path)) {
        failFuzzCheck("relative name outside the working directory: " + host.path);
    }
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates the label file under `name` beside the open user file, closes both, and checks
// the outcome that the name calls for. `host` is the name's resolved path where it has one.
void tryLabelFile(std::string_view name, int expectedCode, const HostName* host) {
    int code = 0;
    UserFile userFile{};
    LabelFile labelFile{};
    OpenFiles openFiles;
    try {
        openUserFile(userFile, openFiles, sandbox.path);
        createLabelFile(labelFile, openFiles, name, userFile);
        closeUserFile(userFile, openFiles);
        closeLabelFile(labelFile, openFiles);
    } catch (const RunError& error) {
        code = error.code;
        closeEveryOpenFile(openFiles);
    }
    if (isFileOpen(openFiles, OpenFileKind::userFile) ||
        isFileOpen(openFiles, OpenFileKind::labelFile)) {
        failFuzzCheck("a file is still on the list of open files");
    }
    if (readWholeFile(sandbox.userFile) != sandbox.userFileBytes) {
        failFuzzCheck("the user file was changed");
    }
    if (expectedCode != 0 && code != expectedCode) {
        failFuzzCheck("label file creation gave " + std::to_string(code) + " instead of " +
                      std::to_string(expectedCode));
    }
    if (host == nullptr) {
        return;
    }
    if (!isDirectory(host->directory) && code != PATH_NOT_FOUND) {
        failFuzzCheck("a label name whose directory " + host->directory +
                      " is no directory gave code " + std::to_string(code));
    }
    if (code == 0) {
        struct stat status {};
        if (stat(host->path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_size != 0) {
            failFuzzCheck("no empty label file at " + host->path);
        }
    }
}

void checkLabelFile(std::string_view name, DeviceName device, const HostName& host) {
    if (name.empty()) {
        tryLabelFile(name, BAD_FILE_NAME_OR_NUMBER, nullptr);
    } else if (device != DeviceName::none) {
        // Only a device name alone: nothing after it can then be taken for a path.
        if (name.size() == 5) {
            tryLabelFile(name, labelDeviceCode(device), nullptr);
        }
    } else if (host.failure == 0 && lies(host.path, sandbox.path)) {
        // A name with no last part (ending in a separator) names a folder, never a file.
        int expected = 0;
        if (host.directory == host.path) {
            expected = isDirectory(host.path) ? PATH_FILE_ACCESS_ERROR : PATH_NOT_FOUND;
        } else if (sameFile(host.path, sandbox.userFile)) {
            expected = FILE_ALREADY_OPEN;
        }
        tryLabelFile(name, expected, &host);
    }
}

// Puts the sandbox back as it was made: files that label files created are removed, the
// old label file gets its content back.
void restoreSandbox() {
    std::vector<std::filesystem::path> created;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.path)) {
        if (!entry.is_directory() && entry.path() != sandbox.userFile &&
            entry.path() != sandbox.oldLabelFile) {
            created.push_back(entry.path());
        }
    }
    for (const auto& path : created) {
        std::filesystem::remove(path);
    }
    writeWholeFile(sandbox.oldLabelFile, "old labels\r\n");
}

std::string sampleUserFile() {
    std::string bytes(1567 * 3, '\0');
    bytes[2 * 1567] = 4;
    bytes.replace(2 * 1567 + 1, 4, "Name");
    bytes[2 * 1567 + 37] = 1;
    bytes[2 * 1567 + 38] = 'X';
    return bytes;
}

void makeSandbox() {
    std::string made = makePrivateFolder("tagsmith-fuzz-names");
    char resolved[PATH_MAX];
    if (realpath(made.c_str(), resolved) == nullptr || chdir(resolved) != 0) {
        failFuzzCheck("cannot enter the sandbox " + made);
    }
    sandbox.path = resolved;
    sandbox.userFile = sandbox.path + "/USERS.DAT";
    sandbox.userFileBytes = sampleUserFile();
    writeWholeFile(sandbox.userFile, sandbox.userFileBytes);
    for (const char* folder : {"BBS", "BBS/Data", "labels"}) {
        std::filesystem::create_directory(sandbox.path + "/" + folder);
    }
    sandbox.oldLabelFile = sandbox.path + "/labels/OLD.TXT";
    restoreSandbox();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size < MAX_ANSWER ? size : MAX_ANSWER);
    DeviceName device = deviceNameOf(name);
    if (device != expectedDevice(name)) {
        failFuzzCheck("device name test differs");
    }
    HostName host = resolveDosName(name);
    if (device == DeviceName::none) {
        checkResolved(name, host);
    }
    checkLabelFile(name, device, host);
    restoreSandbox();
    return 0;
}
