#pragma once
// The PDF or PostScript file being written. The document is made whole in a temporary
// before any of it reaches its place, so a failed or interrupted run leaves no partial
// file, an earlier file of that name stays as it was, and a device, a pipe or standard
// output gets nothing at all. The temporary is unnamed where the file system allows it
// (it then vanishes with the process whatever ends it); elsewhere it has a name guarded by
// the signal handlers.
//   open -> write... -> finish -> commit
// "-" is standard output. A document that goes to a print server alone waits in a
// temporary that is put nowhere.

#include <cstddef>
#include <string>
#include <vector>

struct OutputFile {
    std::string name;      // for messages: as given, or "standard output" for "-"
    std::string finalPath; // the file the temporary becomes (links followed), or empty
    int destination = -1;  // standard output, a device or a pipe: the document is copied
                           // there at the end; -1 for a file
    int fd = -1;           // the temporary, open for reading and writing
    std::string tempPath;  // the temporary's name, empty while it has none
    int error = 0;         // the first failure of a write; later bytes are dropped
    std::vector<unsigned char> waiting;
};

// Opens the output and its temporary. Throws a SheetError: status 1 when it would replace
// the label file itself or is a terminal, status 2 when it cannot be written.
OutputFile openOutput(const std::string& name, const std::string& labelFileName);

// A temporary alone (in $TMPDIR, else /tmp, unnamed where it can be), which its commit
// closes. Throws a SheetError (status 2) when it cannot be created.
OutputFile openTemporaryOutput();

// Queues bytes for the temporary; a failed write is kept in `error`.
void writeOutput(OutputFile& output, const unsigned char* bytes, std::size_t count);

// Writes what waits: afterwards the whole document lies in the temporary. Throws a
// SheetError (status 2) when a write failed.
void finishOutput(OutputFile& output);

// Puts the finished document (after finishOutput) in its place: links or renames the temporary onto
// the file, or copies it to the device, pipe or standard output. Throws a SheetError (status 2)
// after removing the temporary when that failed.
void commitOutput(OutputFile& output);

// Closes and removes the temporary: the run did not finish.
void abandonOutput(OutputFile& output);

// The life of an opened output: filled by `write`, finished, handed whole to `deliver` (as
// the temporary's descriptor) and put in its place; its temporary removed when anything on
// the way fails.
template <typename Write, typename Deliver>
void fillOutput(OutputFile& output, Write write, Deliver deliver) {
    try {
        write(output);
        finishOutput(output);
        deliver(output.fd);
        commitOutput(output);
    } catch (...) {
        abandonOutput(output);
        throw;
    }
}

// The output's whole life: opened, filled by `write`, finished and put in its place.
template <typename Write>
void makeOutput(const std::string& name, const std::string& labelFileName, Write write) {
    OutputFile output = openOutput(name, labelFileName);
    fillOutput(output, write, [](int) {});
}
