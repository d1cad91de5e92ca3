// The command line as a whole: help and version, and the values it refuses, each with its
// exit status and one line.

#include <chrono>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    SheetRun help = runSheet({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check: the usage line has to come first, and the rest of the help may change without
    // touching the test.
    EXPECT_EQ(help.output.rfind("Usage: tagsmith-sheet [OPTION]... LABEL-FILE\n", 0), 0u);
    EXPECT_EQ(help.errors, "");
    SheetRun version = runSheet({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Compared whole, unlike the help, so a change of version number has to be made here too.
    EXPECT_EQ(version.output, "tagsmith-sheet 1.0\n");
}

// Text that nobody reads any more: the reader of the pipe went away before the program
// wrote (its read end closed first). The run is done, quietly.
struct TextCase {
    // Becomes part of the test's name, so it has to be unique within its table.
    std::string name;
    std::vector<std::string> arguments;
};

class TextIntoAClosedPipe : public testing::TestWithParam<TextCase> {};

// The same write end serves as the program's standard output, while its messages go to a file that
// is read only after the run has ended.
TEST_P(TextIntoAClosedPipe, EndsWithStatusZeroAndNoMessage) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Closed before the program starts, so that its first write already finds no reader. Closed
    // later, a text as short as the version could fit in the pipe's buffer and be written
    // normally, and the test would show nothing.
    close(ends[0]);
    SheetStart start;
    start.arguments = GetParam().arguments;
    start.outputFd = ends[1];
    start.errorsPath = dir / "errors";
    ProgramEnd end = waitForEnd(startSheet(start), std::chrono::seconds(60));
    // The test's own copy of the write end stays open until the run is over, since startSheet is
    // handed this descriptor. Nothing waits for the end of the pipe, so holding it delays nobody.
    close(ends[1]);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(readFileBytes(dir / "errors"), "");
}

// These arguments go to the program as they stand: each asks for text, so there is no label file
// to put in.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, TextIntoAClosedPipe,
    testing::Values(TextCase{"Help", {"--help"}}, TextCase{"Version", {"--version"}},
                    TextCase{"WholeListing", {"--list-templates"}},
                    TextCase{"OneSheetListed", {"--list-templates", "Avery 5160"}}),
    CaseName());

// The ending is passed apart from the name because the message repeats it in the letter case
// typed: "labels.EPS" with ".EPS" gives "labels.EPS: ends in .EPS, a format not written; ...".
std::string notWritten(const std::string& name, const std::string& ending) {
    return name + ": ends in " + ending +
           ", a format not written; choose PDF or PostScript with --format pdf or --format ps";
}

struct BadOption {
    std::string name;
    std::vector<std::string> arguments;
    // Without the program's name and the newline, which the test adds. A pointer to --help belongs
    // in the row itself, as only some refusals carry one.
    std::string message;
};

class BadOptions : public testing::TestWithParam<BadOption> {};

// Comparing the whole of standard error also holds the run to a single message: a second line, or
// a warning before it, fails the row.
TEST_P(BadOptions, AreStatusOneWithOneLine) {
    LabelFolder folder;
    SheetRun run = runSheet(withLabelFile(GetParam().arguments, folder.labels));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + GetParam().message + "\n");
    EXPECT_FALSE(fileExists(folder.dir / "labels.pdf"));
}

// Rows come in pairs around a limit. A start of 0 fails the general range of 1 to 1000, while 31
// passes it and fails against the sheet's 30 labels. An offset of 3in is too long in itself, while
// 1in is allowed as a length and refused only because it moves text off the paper. Refusals that
// depend on the template, the label file or the output's ending have no pointer to --help. Several
// rows name Avery 5160 without giving --template, so they rest on it being the default.
INSTANTIATE_TEST_SUITE_P(
    Values, BadOptions,
    testing::Values(
        BadOption{"NoLabelFile", {}, "LABEL-FILE: no label file given (see tagsmith-sheet --help)"},
        BadOption{"TwoLabelFiles",
                  {"@", "other"},
                  "other: one label file only (see tagsmith-sheet --help)"},
        BadOption{"UnknownOption",
                  {"--frobnicate", "@"},
                  "--frobnicate: unknown option (see tagsmith-sheet --help)"},
        BadOption{
            "MissingValue", {"@", "--start"}, "--start: needs a value (see tagsmith-sheet --help)"},
        BadOption{"FormatUnknown",
                  {"--format", "svg", "@"},
                  "--format: 'svg' is not pdf or ps (see tagsmith-sheet --help)"},
        BadOption{
            "SvgNameWithoutFormat", {"@", "-o", "labels.svg"}, notWritten("labels.svg", ".svg")},
        BadOption{"EpsNameInCapitalsWithoutFormat",
                  {"@", "-o", "labels.EPS"},
                  notWritten("labels.EPS", ".EPS")},
        BadOption{"PngNameWithoutFormat",
                  {"--test-page", "-o", "page.Png"},
                  notWritten("page.Png", ".Png")},
        BadOption{"StartZero",
                  {"--start", "0", "@"},
                  "--start: '0' is not a whole number from 1 to 1000 (see tagsmith-sheet --help)"},
        BadOption{"StartPastTheSheet",
                  {"--start", "31", "@"},
                  "--start: 31 is past the 30 labels of Avery 5160"},
        BadOption{"StartPastTheRoll",
                  {"--start", "2", "--template", "Dymo 99010", "@"},
                  "--start: 2 is past the one label of Dymo 99010"},
        BadOption{"CopiesText",
                  {"--copies", "two", "@"},
                  "--copies: 'two' is not a whole number from 1 to 1000 (see tagsmith-sheet "
                  "--help)"},
        BadOption{"OffsetWithoutUnit",
                  {"--offset", "1,2mm", "@"},
                  "--offset: '1' is not a length with a unit (mm, in, pt) (see tagsmith-sheet "
                  "--help)"},
        BadOption{"OffsetOneNumber",
                  {"--offset", "2mm", "@"},
                  "--offset: '2mm' is not X,Y (for instance 1.5mm,-2mm) (see tagsmith-sheet "
                  "--help)"},
        BadOption{"OffsetTooFar",
                  {"--offset", "0,3in", "@"},
                  "--offset: '3in' is more than an inch (see tagsmith-sheet --help)"},
        BadOption{"OffsetPushesTextOffThePaper",
                  {"--offset", "1in,1in", "@"},
                  "--offset: puts the text of label 3 of Avery 5160 off the paper"},
        BadOption{"OffsetPushesTheTestPageOffThePaper",
                  {"--test-page", "--offset", "-1in,0"},
                  "--offset: puts the text of label 1 of Avery 5160 off the paper"},
        BadOption{"ScalePushesTextOffThePaper",
                  {"--scale", "1.1,1", "@"},
                  "--scale: puts the text of label 3 of Avery 5160 off the paper"},
        BadOption{"FontTooSmall",
                  {"--max-font-size", "5", "@"},
                  "--max-font-size: '5' is not a size from 6 to 72 pt (see tagsmith-sheet "
                  "--help)"},
        BadOption{"MarginWithoutUnit",
                  {"--margin", "2", "@"},
                  "--margin: '2' is not a length from 0 to 1in with a unit (mm, in, pt) (see "
                  "tagsmith-sheet --help)"},
        BadOption{"MarginTooLarge",
                  {"--margin", "2in", "@"},
                  "--margin: '2in' is not a length from 0 to 1in with a unit (mm, in, pt) (see "
                  "tagsmith-sheet --help)"},
        BadOption{"EmptyFont",
                  {"--font", "", "@"},
                  "--font: needs a value that is not empty (see tagsmith-sheet --help)"},
        BadOption{"TestPageWithLabelFile",
                  {"--test-page", "labels.txt"},
                  "labels.txt: --test-page takes no label file (see tagsmith-sheet --help)"},
        BadOption{"MissingLabelFile",
                  {"/nonexistent/labels.txt"},
                  "/nonexistent/labels.txt: cannot be opened: No such file or directory"},
        BadOption{"FolderAsLabelFile", {"/tmp"}, "/tmp: is not a regular file"}),
    CaseName());

// Options grouped after one dash are named as typed.
struct GroupedOption {
    std::string name;
    std::vector<std::string> arguments; // "@" is the label file
    // Holds only the option and its fault; the test adds the pointer to --help, which every row
    // here ends with.
    std::string message;
};

class GroupedOptions : public testing::TestWithParam<GroupedOption> {};

// The run works inside the folder, so the relative out.pdf of some rows would appear there if the
// program went on to write it. The second check covers a run that ignored -o and used a name taken
// from the label file.
TEST_P(GroupedOptions, AreNamedAsTyped) {
    LabelFolder folder;
    SheetRun run = runSheet(withLabelFile(GetParam().arguments, folder.labels), folder.dir.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: " + GetParam().message + " (see tagsmith-sheet --help)\n");
    EXPECT_FALSE(fileExists(folder.dir / "out.pdf"));
    EXPECT_FALSE(fileExists(folder.dir / "labels.pdf"));
}

// An unknown letter is named alone with its dash, so "-xo" is reported as "-x", but a long option
// is named with its value, as in "--frobnicate=2". In "-Vx" and "-ho" the first letter is known,
// yet the error after it still decides the outcome. A value given to --outline, which takes none,
// is reported in the same words as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GroupedOptions,
    testing::Values(
        GroupedOption{"UnknownFirstInAGroup", {"-xo", "out.pdf", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownAfterTheLabelFile", {"@", "-xo", "out.pdf"}, "-x: unknown option"},
        GroupedOption{
            "UnknownAfterALongOption", {"--outline", "-xo", "out.pdf", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownLastInAGroup", {"-Vx", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownLong", {"--frobnicate=2", "@"}, "--frobnicate=2: unknown option"},
        GroupedOption{
            "ValueToAnOptionWithout", {"--outline=3", "@"}, "--outline=3: unknown option"},
        GroupedOption{"GroupWithoutItsValue", {"@", "-ho"}, "-o: needs a value"},
        GroupedOption{"LongWithoutItsValue", {"@", "--output"}, "--output: needs a value"}),
    CaseName());

struct BadScale {
    std::string name;
    // The whole X,Y text as typed; the message quotes either all of it or just the factor at
    // fault.
    std::string value;
    std::string message;
};

class BadScales : public testing::TestWithParam<BadScale> {};

// No label file is created for these rows, so the expected message also shows that the scale is
// checked before the label file is opened; otherwise the complaint would be about labels.txt.
TEST_P(BadScales, AreRefused) {
    SheetRun run = runSheet({"--scale", GetParam().value, "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: --scale: " + GetParam().message + " (see tagsmith-sheet --help)\n");
}

// Without a comma the whole value is quoted. With one, each factor is judged by itself: "1.2,1"
// fails on X, being above 1.1, while in "1,x" the 1 is accepted and the Y part is named.
INSTANTIATE_TEST_SUITE_P(
    Values, BadScales,
    testing::Values(BadScale{"OneNumber", "1.01", "'1.01' is not X,Y (for instance 1.004,0.997)"},
                    BadScale{"TooLarge", "1.2,1", "'1.2' is not a factor from 0.9 to 1.1"},
                    BadScale{"NotANumber", "1,x", "'x' is not a factor from 0.9 to 1.1"}),
    CaseName());

} // namespace
