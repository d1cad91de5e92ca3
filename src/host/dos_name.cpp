#include "host/dos_name.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure/run_error.hpp"

namespace {

// The absolute form of a name, "C:" and then every part behind a backslash, may not grow
// past this many characters.
constexpr std::size_t LONGEST_ABSOLUTE_FORM = 129;
constexpr std::string_view DRIVE_PREFIX = "C:";
constexpr char ONLY_DRIVE = 'C';

constexpr std::string_view FORBIDDEN_CHARACTERS = "\"+,:;<=>[]|";
constexpr std::string_view WILDCARDS = "*?";

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char upperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringLetterCase(std::string_view one, std::string_view other) {
    return one.size() == other.size() &&
           std::equal(one.begin(), one.end(), other.begin(),
                      [](char a, char b) { return upperLetter(a) == upperLetter(b); });
}

struct DeviceSpelling {
    std::string_view name; // four characters; letters match in any case
    DeviceName device;
};

constexpr DeviceSpelling DEVICE_SPELLINGS[] = {
    {"PIPE", DeviceName::pipe},
    {"KYBD", DeviceName::keyboard},
    {"SCRN", DeviceName::screen},
    {"CONS", DeviceName::console},
    {"COM1", DeviceName::serialOrPrinter},
    {"COM2", DeviceName::serialOrPrinter},
    {"LPT1", DeviceName::serialOrPrinter},
    {"LPT2", DeviceName::serialOrPrinter},
    {"LPT3", DeviceName::serialOrPrinter},
};

bool isForbiddenByte(unsigned char byte) {
    return byte < 32 || byte >= 127 ||
           FORBIDDEN_CHARACTERS.find(static_cast<char>(byte)) != std::string_view::npos;
}

// The parts of a name as typed: the texts between its separators, empty ones included.
std::vector<std::string_view> splitParts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || isSeparator(text[at])) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

bool breaksPartRules(std::string_view part, bool isLastPart) {
    if (std::any_of(part.begin(), part.end(),
                    [](char c) { return isForbiddenByte(static_cast<unsigned char>(c)); })) {
        return true;
    }
    if (part != ".." && std::count(part.begin(), part.end(), '.') > 1) {
        return true;
    }
    return isLastPart && part.find_first_of(WILDCARDS) != std::string_view::npos;
}

// The working directory as its parts; nothing when it cannot be determined.
std::optional<std::vector<std::string>> workingDirectoryParts() {
    char* found = ::getcwd(nullptr, 0);
    if (found == nullptr) {
        return std::nullopt;
    }
    std::string path = found;
    std::free(found);
    if (path.empty() || path.front() != '/') {
        return std::nullopt; // e.g. "(unreachable)/..." outside the root
    }
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Length of "C:" followed by each part behind a backslash; empty parts count too.
std::size_t absoluteFormLength(const std::vector<std::string>& parts) {
    std::size_t length = DRIVE_PREFIX.size();
    for (const std::string& part : parts) {
        length += 1 + part.size();
    }
    return length;
}

// Applies the parts to the starting directory as the absolute form is built: "." adds
// nothing, ".." takes the part before it away. Fails with BAD_FILE_NAME when ".." climbs
// above the root or the form grows past its limit at any moment.
int applyParts(std::vector<std::string>& form, const std::vector<std::string_view>& parts) {
    if (absoluteFormLength(form) > LONGEST_ABSOLUTE_FORM) {
        return BAD_FILE_NAME;
    }
    for (std::string_view part : parts) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            if (form.empty()) {
                return BAD_FILE_NAME;
            }
            form.pop_back();
            continue;
        }
        form.emplace_back(part);
        if (absoluteFormLength(form) > LONGEST_ABSOLUTE_FORM) {
            return BAD_FILE_NAME;
        }
    }
    return 0;
}

std::string childPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// The spelling of `part` inside `directory`: as typed where that entry exists, else the
// first entry in byte order that differs only in the case of a-z, else as typed.
std::string spellingInDirectory(const std::string& directory, const std::string& part) {
    if (hostEntryExists(childPath(directory, part))) {
        return part;
    }
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return part;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (equalIgnoringLetterCase(name, part) && (!best || name < *best)) {
            best = std::string(name);
        }
    }
    ::closedir(listing);
    return best.value_or(part);
}

} // namespace

DeviceName deviceNameOf(std::string_view name) {
    constexpr std::size_t COLON_AT = 4;
    if (name.size() <= COLON_AT || name[COLON_AT] != ':') {
        return DeviceName::none;
    }
    for (const DeviceSpelling& spelling : DEVICE_SPELLINGS) {
        if (equalIgnoringLetterCase(name.substr(0, COLON_AT), spelling.name)) {
            return spelling.device;
        }
    }
    return DeviceName::none;
}

HostName resolveDosName(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0])) {
        if (upperLetter(name[0]) != ONLY_DRIVE) {
            return {DEVICE_UNAVAILABLE, {}, {}};
        }
        name.remove_prefix(2);
    }
    bool fromRoot = !name.empty() && isSeparator(name.front());
    if (fromRoot) {
        name.remove_prefix(1);
    }
    // A drive alone names its current directory.
    std::vector<std::string_view> parts;
    if (fromRoot || !name.empty()) {
        parts = splitParts(name);
    }
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (breaksPartRules(parts[index], index + 1 == parts.size())) {
            return {BAD_FILE_NAME, {}, {}};
        }
    }

    std::vector<std::string> form;
    if (!fromRoot) {
        std::optional<std::vector<std::string>> working = workingDirectoryParts();
        if (!working) {
            return {DEVICE_UNAVAILABLE, {}, {}};
        }
        form = std::move(*working);
    }
    if (int failure = applyParts(form, parts)) {
        return {failure, {}, {}};
    }

    // Empty parts stay in the absolute form but name no folder on the host.
    HostName host{0, "/", "/"};
    for (std::size_t index = 0; index < form.size(); ++index) {
        if (form[index].empty()) {
            continue;
        }
        if (index + 1 == form.size()) {
            host.directory = host.path;
        }
        host.path = childPath(host.path, spellingInDirectory(host.path, form[index]));
    }
    if (form.empty() || form.back().empty()) {
        host.directory = host.path;
    }
    return host;
}

bool hostEntryExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool hostIsDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
