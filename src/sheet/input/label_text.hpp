#pragma once
// The label file as tagsmith writes it: CR LF lines in groups of six (an empty line, three
// text lines, two empty lines), the text in the code page of the user file. Labels are
// read one at a time, their text turned into UTF-8, as the block of lines to print: no
// empty lines before or after it, and none inside unless they are kept.

#include <iconv.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The code page of the user files, in which tagsmith writes its label files.
constexpr const char* DEFAULT_ENCODING = "CP437";

struct Label {
    long number;                    // counted from 1 in the file
    long firstLine;                 // the line of the file its text starts on
    std::vector<std::string> lines; // UTF-8, in order, leading blanks kept, trailing dropped
    unsigned long leftOut;          // bit k: the file's line firstLine + k is not in `lines`
};

struct LabelReading {
    std::string encoding = DEFAULT_ENCODING;
    bool lenient = false;        // any line ends; labels split at empty lines
    bool keepEmptyLines = false; // empty lines inside a label stay in its block
    bool uppercase = false;      // every letter in capitals
};

// What the bytes of a file read as CP437 have looked like so far, as UTF-8.
enum class Utf8Look : unsigned char { asciiOnly, utf8, notUtf8 };

struct LabelReader {
    // Throws a SheetError (status 1) naming `--encoding` for an encoding iconv lacks.
    LabelReader(std::FILE* input, const std::string& fileName, const LabelReading& reading);
    ~LabelReader();
    LabelReader(const LabelReader&) = delete;
    LabelReader& operator=(const LabelReader&) = delete;

    std::FILE* input; // owned by the caller
    std::string fileName;
    LabelReading reading;
    iconv_t decoder;
    bool keepsAscii = false; // printable ASCII is the same in the encoding
    bool readAsCp437 = false;
    Utf8Look utf8Look = Utf8Look::asciiOnly;
    std::string line; // the bytes of the line last read
    long linesRead = 0;
    long labelsRead = 0;
};

// The next label, or nothing at the end of the file. A file that breaks the layout (or,
// lenient, only bytes that are not text in the encoding) throws a SheetError (status 1)
// naming the file, the line and the label.
std::optional<Label> nextLabel(LabelReader& reader);

// The line of the file that `label.lines[index]` was read from.
long fileLineOf(const Label& label, std::size_t index);

// Whether the file, read to its end as CP437, is valid UTF-8 with characters beyond ASCII:
// most likely a UTF-8 file read in the wrong encoding.
bool looksLikeUtf8(const LabelReader& reader);
