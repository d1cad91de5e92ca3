#pragma once
// USERS.DAT: opened in the directory that the operator names, read record by record into
// one reused buffer, never written.

#include <cstdint>
#include <string>
#include <string_view>

#include "failure/open_files.hpp"
#include "host/files.hpp"
#include "userfile/user_record.hpp"

constexpr const char* USER_FILE_NAME = "users.dat";
constexpr const char* CREATED_USER_FILE_NAME = "USERS.DAT";

// The one user file of a run, open or not; the run keeps it for its whole length.
struct UserFile {
    bool open;
    bool isScreenDevice; // opened as SCRN:, which refuses every record read
    int fd;
    std::string hostPath;
    FileIdentity identity;
    UserRecord record; // the one buffer that every read overwrites
};

// Opens userDirectory + "\users.dat" into `file` (creating an empty USERS.DAT where only
// the file is missing) and puts it on `openFiles`. Raises a RunError on failure.
void openUserFile(UserFile& file, OpenFiles& openFiles, std::string_view userDirectory);

// Reads the first 208 bytes of record `recordNumber` (from 1) into the file's buffer;
// bytes past the end of the file read as 0.
const UserRecord& readUserRecord(UserFile& file, std::int32_t recordNumber);

// Closes the file and takes it off `openFiles`, writing nothing; does nothing when it is
// not open.
void closeUserFile(UserFile& file, OpenFiles& openFiles);
