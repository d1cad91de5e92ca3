#pragma once
// Steps shared by the user-file tests: a file of patterned bytes, the record expected at a
// number, and one line that tells what opening and reading did.

#include <cstdint>
#include <optional>
#include <string>

#include <fcntl.h>

#include "failure/open_files.hpp"
#include "support/run_error_of.hpp"
#include "userfile/user_file.hpp"

// `length` bytes that differ from record to record and from field to field.
inline std::string patternedBytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t at = 0; at < length; ++at) {
        bytes[at] = static_cast<char>((at * 7 + 3) % 251);
    }
    return bytes;
}

// The 208 bytes that record `recordNumber` of a file holding `contents` reads as.
inline std::string expectedRecord(const std::string& contents, std::int32_t recordNumber) {
    std::size_t position = static_cast<std::size_t>(recordNumber - 1) * USER_RECORD_LENGTH;
    std::string bytes =
        position < contents.size() ? contents.substr(position, USER_RECORD_PART) : std::string();
    bytes.resize(USER_RECORD_PART, '\0');
    return bytes;
}

inline std::string bytesOf(const UserRecord& record) {
    return {record.bytes.begin(), record.bytes.end()};
}

inline std::string accessOf(const UserFile& file) {
    if (file.isScreenDevice) {
        return "screen";
    }
    switch (fcntl(file.fd, F_GETFL) & O_ACCMODE) {
    case O_RDWR:
        return "read-write";
    case O_WRONLY:
        return "write-only";
    default:
        return "read-only";
    }
}

// What opening `answer` and reading one record did, in one line: the failure of the open
// ("76 at 0124"), or "opened" with the access granted, then "read" or the read's failure.
// Whatever is still open on `openFiles` afterwards is closed as the stop would.
inline std::string openAndRead(OpenFiles& openFiles, const std::string& answer,
                               std::int32_t recordNumber = 3) {
    std::string steps;
    UserFile file{};
    std::optional<RunError> failure = runErrorOf([&] {
        openUserFile(file, openFiles, answer);
        steps = "opened " + accessOf(file);
        readUserRecord(file, recordNumber);
        steps += ", read";
        closeUserFile(file, openFiles);
    });
    closeEveryOpenFile(openFiles);
    if (!failure) {
        return steps;
    }
    return steps.empty() ? describe(failure) : steps + ", " + describe(failure);
}

// The same on a list of open files of its own.
inline std::string openAndRead(const std::string& answer, std::int32_t recordNumber = 3) {
    OpenFiles openFiles;
    return openAndRead(openFiles, answer, recordNumber);
}
