#pragma once
// The label file, opened once and read from its start by each pass over it, every pass by
// the same reader.

#include <cstdio>
#include <optional>
#include <string>

#include "sheet/base/stdio_file.hpp"
#include "sheet/input/label_text.hpp"

struct LabelFile {
    std::string name;
    StdioFile stream;
    bool encodingNoted = false; // the note on its encoding is given once, not at each pass
};

// The file must be a regular file: each pass reads it anew from its start. Throws a
// SheetError (status 1) naming it otherwise, or when it cannot be opened.
LabelFile openLabelFile(const std::string& name);

// After a whole pass: a file read as CP437 that is valid UTF-8 beyond ASCII gets a note on
// standard error naming --encoding UTF-8, once.
void noteEncoding(LabelFile& file, const LabelReader& reader);

// One pass: every label from the start of the file, read as `reading` says, handed to
// `each` in turn. Gives the count of labels. Throws the reader's SheetError for a fault.
template <typename EachLabel>
long readEveryLabel(LabelFile& file, const LabelReading& reading, EachLabel each) {
    std::rewind(file.stream.get());
    LabelReader reader(file.stream.get(), file.name, reading);
    long count = 0;
    while (std::optional<Label> label = nextLabel(reader)) {
        ++count;
        each(*label);
    }
    noteEncoding(file, reader);
    return count;
}
