// Label files to the real program, no PDF read: hostile ones, not text or without an end,
// each refused with its exit status and one line and nothing written, while what looks
// hostile but is fine is set; text that its encoding does not allow, and an unknown one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// Feeds label files to the program with the document sent to standard output, and checks what
// comes back. Refused files must give status 1, one exact message and no output; accepted ones
// must give status 0 and the start of a PDF. Both groups of rows go through runOnLabelBytes, which
// builds the file's bytes only when the case runs. Two tests at the end run the program without
// that helper, for a bad byte in a second label and for an encoding that does not exist.
const std::string GOOD_LABEL = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});

// A label whose name line is `name`, bytes as they stand.
std::string labelNamed(const std::string& name) {
    return labelFileOf({{name, "Street", "City"}});
}

// `count` lines of text with LF alone, all one label to --lenient.
std::string linesOf(std::size_t count, std::size_t length) {
    std::string bytes;
    for (std::size_t line = 0; line < count; ++line) {
        // Each line takes length + 1 bytes in the file, and none is empty as long as length is
        // above zero, so nothing splits the label.
        bytes += std::string(length, 'W') + "\n";
    }
    return bytes;
}

// A case's label file is made when the case runs, not when the cases are listed: every
// test process lists them all, and the longest file is megabytes.
using LabelFileBytes = std::string (*)();

// A row whose file must be refused. The bytes field is a plain function pointer, so a row's lambda
// may capture nothing; GOOD_LABEL and the helpers can be used in it because they stand at
// namespace scope.
struct HostileLabels {
    std::string name;
    std::vector<std::string> options;
    LabelFileBytes bytes;
    std::string message; // after "tagsmith-sheet: FILE: "
};

class HostileLabelFiles : public testing::TestWithParam<HostileLabels> {};

// The program on a label file of `bytes` in `dir`, with `options`, the document to standard
// output.
SheetRun runOnLabelBytes(const TempDir& dir, const std::vector<std::string>& options,
                         LabelFileBytes bytes) {
    writeFileBytes(dir / "labels.txt", bytes());
    std::vector<std::string> arguments = options;
    // The output option comes after the row's own options, and \"-\" sends the document to
    // standard output, where the tests can check it without a file.
    arguments.insert(arguments.end(), {dir / "labels.txt", "-o", "-"});
    return runSheet(arguments);
}

TEST_P(HostileLabelFiles, AreStatusOneNamingTheLineAndNothingIsWritten) {
    TempDir dir;
    SheetRun run = runOnLabelBytes(dir, GetParam().options, GetParam().bytes);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: " + (dir / "labels.txt") + ": " + GetParam().message + "\n");
    // As the document would go to standard output, an empty output shows that the fault stopped
    // the run before any of it was sent.
    EXPECT_EQ(run.output.size(), 0u);
}

const std::string UTF8 = "--encoding=UTF-8";

// Columns count bytes from 1, not characters: \"Ana \" takes four, so the bad byte is at column 5.
// In the six-byte row \"Kim \" is followed by a two-byte é and a space, which puts 0xFC at column
// 8. The UCS-4 string is given its length, 8, because it would otherwise end at its first zero
// byte; its A fills columns 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Text, HostileLabelFiles,
    testing::Values(
        HostileLabels{"OverLongTwoBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xC0\xAF"); },
                      "line 2 (label 1): byte 0xC0 at column 5 is not text in UTF-8"},
        HostileLabels{"OverLongFourBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xF0\x80\x80\xAF"); },
                      "line 2 (label 1): byte 0xF0 at column 5 is not text in UTF-8"},
        HostileLabels{"Surrogate",
                      {UTF8},
                      [] { return labelNamed("Ana \xED\xA0\x80"); },
                      "line 2 (label 1): byte 0xED at column 5 is not text in UTF-8"},
        HostileLabels{"AboveTheLargestCodePoint",
                      {UTF8},
                      [] { return labelNamed("Ana \xF4\x90\x80\x80"); },
                      "line 2 (label 1): byte 0xF4 at column 5 is not text in UTF-8 (a code "
                      "point above U+10FFFF)"},
        HostileLabels{"FiveBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xF8\x88\x80\x80\x80"); },
                      "line 2 (label 1): byte 0xF8 at column 5 is not text in UTF-8 (a form of "
                      "five or six bytes)"},
        HostileLabels{
            "SixBytesInTheSecondLabel",
            {UTF8},
            [] { return GOOD_LABEL + labelNamed("Kim \xC3\xA9 \xFC\x84\x80\x80\x80\x80"); },
            "line 8 (label 2): byte 0xFC at column 8 is not text in UTF-8 (a form of "
            "five or six bytes)"},
        HostileLabels{"AboveTheLargestCodePointInUcs4",
                      {"--encoding=UCS-4"},
                      [] { return labelNamed(std::string("\0\0\0A\x7F\xFF\xFF\xFF", 8)); },
                      "line 2 (label 1): byte 0x7F at column 5 is not text in UCS-4 (a form of "
                      "five or six bytes)"},
        HostileLabels{"Utf8MarkReadAsCp437",
                      {},
                      [] { return "\xEF\xBB\xBF" + GOOD_LABEL; },
                      "line 1 (label 1): the file starts with a UTF-8 byte-order mark, but is "
                      "read as CP437 (see --encoding)"},
        HostileLabels{"Gb18030Mark",
                      {"--encoding=GB18030"},
                      [] { return "\x84\x31\x95\x33" + GOOD_LABEL; },
                      "line 1 (label 1): the file starts with a byte-order mark, which is not "
                      "label text"},
        HostileLabels{"MarkOfALenientFile",
                      {"--lenient"},
                      [] {
                          // The literal is split so that the A of Ana is not taken as a further
                          // hex digit of \xBF. The std::string makes the lambda return what
                          // LabelFileBytes asks for; a bare literal would give a pointer to char.
                          return std::string("\xEF\xBB\xBF"
                                             "Ana\n");
                      },
                      "line 1 (label 1): the file starts with a UTF-8 byte-order mark, but is "
                      "read as CP437 (see --encoding)"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Bounds, HostileLabelFiles,
    testing::Values(
        HostileLabels{"LineOfOneByteTooMany",
                      {},
                      [] { return labelNamed(std::string(65537, 'W')); },
                      "line 2 (label 1): the line is longer than any label can show (more than "
                      "65536 bytes)"},
        HostileLabels{"LineOfTenMegabytes",
                      {},
                      [] { return GOOD_LABEL + labelNamed(std::string(10'000'000, 'W')); },
                      "line 8 (label 2): the line is longer than any label can show (more than "
                      "65536 bytes)"},
        HostileLabels{"LineTooLongOnceUtf8",
                      {},
                      // each a block, three bytes
                      [] { return labelNamed(std::string(30000, '\xDB')); },
                      "line 2 (label 1): the line is longer than any label can show (more than "
                      "65536 bytes as UTF-8)"},
        HostileLabels{"LenientLabelOfTooManyLines",
                      {"--lenient"},
                      [] { return linesOf(100'000, 3); },
                      "line 201 (label 1): the label is longer than any label can show (more "
                      "than 200 lines or 65536 bytes)"},
        HostileLabels{"LenientLabelOfTooManyBytes",
                      {"--lenient"},
                      [] { return linesOf(3, 40000); },
                      "line 2 (label 1): the label is longer than any label can show (more "
                      "than 200 lines or 65536 bytes)"}),
    CaseName());

// A row whose file must be accepted; it needs no message, since only success and the kind of
// output are checked.
struct FineLabels {
    std::string name;
    std::vector<std::string> options;
    LabelFileBytes bytes;
};

class FineLabelFiles : public testing::TestWithParam<FineLabels> {};

TEST_P(FineLabelFiles, AreSet) {
    TempDir dir;
    SheetRun run = runOnLabelBytes(dir, GetParam().options, GetParam().bytes);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, 5), "%PDF-");
}

// The line of 65536 bytes is the exact limit, one byte less than the shortest line refused under
// Bounds. Together the two rows pin the comparison down.
INSTANTIATE_TEST_SUITE_P(
    Text, FineLabelFiles,
    testing::Values(
        FineLabels{"Utf8MarkIsSkipped", {UTF8}, [] { return "\xEF\xBB\xBF" + GOOD_LABEL; }},
        FineLabels{"Utf8MarkOfALenientFile",
                   {UTF8, "--lenient"},
                   [] {
                       return std::string("\xEF\xBB\xBF"
                                          "Ana\n");
                   }},
        FineLabels{
            "LineAsLongAsAllowed", {"--clip"}, [] { return labelNamed(std::string(65536, 'W')); }}),
    CaseName());

// Text the encoding does not allow, and an encoding there is not.
TEST(Encodings, BytesThatAreNotTextAreAnErrorNamingLineAndLabel) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "Street", "City"}, {"Kim", "M\xFCller", "City"}}));
    SheetRun run = runSheet({"--encoding", "UTF-8", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + (dir / "labels.txt") +
                              ": line 9 (label 2): byte 0xFC at column 2 is not text in UTF-8\n");
}

TEST(Encodings, AnUnknownEncodingIsAnOptionError) {
    TempDir dir;
    // The label file is a good one, so the only thing to complain of is the option, and the
    // message names that and not the file.
    writeFileBytes(dir / "labels.txt", GOOD_LABEL);
    SheetRun run = runSheet({"--encoding", "NO-SUCH-CODE", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --encoding: unknown encoding 'NO-SUCH-CODE'\n");
}

} // namespace
