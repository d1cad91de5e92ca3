/*
 * Opens the label file for its passes and notes a doubtful encoding; the flag for that note sits
 * in the LabelFile because each pass makes a new reader.
 */
#include "sheet/input/label_file.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"

LabelFile openLabelFile(const std::string& name) {
    struct stat status {};
    // Checked before the open, since opening a FIFO for reading would wait for a writer; a missing
    // name passes on to fopen, whose errno gives the reason.
    if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw SheetError{BAD_INPUT, name, "is not a regular file"};
    }
    StdioFile file(std::fopen(name.c_str(), "rb"));
    if (!file) {
        throw SheetError{BAD_INPUT, name, std::string("cannot be opened: ") + std::strerror(errno)};
    }
    return LabelFile{name, std::move(file), false};
}

void noteEncoding(LabelFile& file, const LabelReader& reader) {
    if (file.encodingNoted || !looksLikeUtf8(reader)) {
        return;
    }
    file.encodingNoted = true;
    report(file.name, "note: read as " + reader.reading.encoding +
                          ", but it is UTF-8 with characters beyond ASCII; --encoding UTF-8 "
                          "reads it as UTF-8");
}
