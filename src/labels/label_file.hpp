#pragma once
// The label file: six CR LF lines per user, written through a 512-byte buffer.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "failure/open_files.hpp"
#include "userfile/user_file.hpp"

constexpr std::size_t LABEL_BUFFER_SIZE = 512;

// The one label file of a run, open or not; the run keeps it for its whole length.
struct LabelFile {
    bool open;
    int fd;
    std::string name; // as typed at the second question
    std::array<unsigned char, LABEL_BUFFER_SIZE> buffer;
    std::size_t waiting;
};

// Creates (or replaces) the label file into `file` and puts it on `openFiles`. The open
// user file is given so that a name that reaches it is refused before anything is
// truncated. Raises a RunError on failure.
void createLabelFile(LabelFile& file, OpenFiles& openFiles, std::string_view labelFileName,
                     const UserFile& userFile);

// Appends the six lines of the label of `record`. A full medium closes the file at once,
// which takes it off `openFiles`.
void writeLabel(LabelFile& file, OpenFiles& openFiles, const UserRecord& record, bool wantZipPlus4);

// Writes out what waits in the buffer, closes the file and takes it off `openFiles`; does
// nothing when it is not open.
void closeLabelFile(LabelFile& file, OpenFiles& openFiles);
