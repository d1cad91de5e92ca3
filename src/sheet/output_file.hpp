#pragma once
// The PDF or PostScript file being written. A named file is written to a temporary beside
// it and renamed into place only when complete, so a failed run leaves no partial file and
// an earlier file of that name stays as it was. "-" is standard output.

#include <cstddef>
#include <string>
#include <vector>

struct OutputFile {
    std::string name;      // as given; "-" for standard output
    std::string tempPath;  // the temporary, or empty when written in place
    std::string finalPath; // what the temporary becomes
    int fd = -1;
    int error = 0; // the first failure of a write; later bytes are dropped
    std::vector<unsigned char> waiting;
};

// Opens the output. Throws a SheetError: status 1 when it would replace the label file
// itself or is a terminal, status 2 when it cannot be created.
OutputFile openOutput(const std::string& name, const std::string& labelFileName);

// Queues bytes for the output; a failed write is kept in `error`.
void writeOutput(OutputFile& output, const unsigned char* bytes, std::size_t count);

// Writes what waits, closes, and renames the temporary into place. Throws a SheetError
// (status 2) after removing the temporary when any of that failed.
void commitOutput(OutputFile& output);

// Closes and removes the temporary: the run did not finish.
void abandonOutput(OutputFile& output);
