#pragma once
// The label file: six CR LF lines per user, written through a 512-byte buffer.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "userfile/user_file.hpp"

constexpr std::size_t LABEL_BUFFER_SIZE = 512;

// The one open label file of a run.
struct LabelFile {
    bool open;
    int fd;
    std::string name; // as typed at the second question
    std::array<unsigned char, LABEL_BUFFER_SIZE> buffer;
    std::size_t waiting;
};

// Creates (or replaces) the label file and puts it on the list of open files. The open
// user file is given so that a name that reaches it is refused before anything is
// truncated. Raises a RunError on failure.
LabelFile& createLabelFile(std::string_view labelFileName, const UserFile& userFile);

// Appends the six lines of the label of `record`.
void writeLabel(LabelFile& file, const UserRecord& record, bool wantZipPlus4);

// Writes out what waits in the buffer and closes the file.
void closeLabelFile(LabelFile& file);
