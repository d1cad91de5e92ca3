// The command line: templates, the output and its failures, help and version, bad values.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/as_nobody.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/program_copies.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string ONE_LABEL = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});

struct LabelFolder {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    LabelFolder() { writeFileBytes(labels, ONE_LABEL); }
};

TEST(Templates, AnUnknownOneNamesTheClosestMatches) {
    LabelFolder folder;
    SheetRun run = runSheet({"--template", "Avery 5169", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: no template 'Avery 5169'; the closest are "
                          "Avery 7169, Avery 5159, Avery 5160, Avery 5161, Avery 5162\n");
}

TEST(Templates, AnEquivalentTakesTheSheetItNames) {
    LabelFolder folder;
    ASSERT_EQ(runSheet({"--template", "avery 8160", folder.labels}).exitCode, 0);
    PdfInfo info = infoOf(folder.dir / "labels.pdf");
    EXPECT_EQ(info.width, 612);
    std::vector<PdfWord> words = wordsOf(folder.dir / "labels.pdf");
    const PdfWord* word = findWord(words, "Ana");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->xMin, 0.15625 * 72 + 0.0625 * 72, 1); // Avery 5160's first label
}

TEST(Templates, ASheetOfRoundOrSingleLabelsIsRefused) {
    LabelFolder folder;
    for (const char* name : {"Avery 3274.2", "Ascom ABP-236"}) {
        SheetRun run = runSheet({"--template", name, folder.labels});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, std::string("tagsmith-sheet: --template: ") + name +
                                  " is not a sheet of several rectangular labels; see "
                                  "--list-templates\n");
    }
}

TEST(Templates, TheListingShowsMatchingSheetsWithTheirEquivalents) {
    SheetRun run = runSheet({"--list-templates", "l7163"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Avery L7163  A4  2 x 7  99.1 x 38.1 mm  Mailing labels (same as Avery "
                          "7163)\n");
    SheetRun all = runSheet({"--list-templates"});
    EXPECT_NE(all.output.find("\nAvery 5160 "), std::string::npos);
    EXPECT_EQ(all.output.find("3274.2"), std::string::npos);         // round labels are left out
    EXPECT_EQ(all.output.find("Ascom ABP-236 "), std::string::npos); // so are single ones
    SheetRun none = runSheet({"--list-templates", "no such sheet"});
    EXPECT_EQ(none.exitCode, 1);
}

TEST(Output, TheDefaultIsTheLabelFileWithPdfForItsExtension) {
    LabelFolder folder;
    ASSERT_EQ(runSheet({folder.labels}).exitCode, 0);
    EXPECT_EQ(readFileBytes(folder.dir / "labels.pdf").substr(0, 5), "%PDF-");
}

TEST(Output, DashIsStandardOutput) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, 5), "%PDF-");
    EXPECT_EQ(run.output.substr(run.output.size() - 6), "%%EOF\n");
    EXPECT_FALSE(fileExists(folder.dir / "labels.pdf"));
}

TEST(Output, ANameEndingInPsIsPostScript) {
    LabelFolder folder;
    ASSERT_EQ(runSheet({folder.labels, "-o", folder.dir / "labels.ps"}).exitCode, 0);
    EXPECT_EQ(readFileBytes(folder.dir / "labels.ps").substr(0, 4), "%!PS");
}

TEST(Output, AFullDeviceIsStatusTwo) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", "/dev/full"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: /dev/full: cannot be written: No space left on device\n");
}

TEST(Output, AMissingFolderIsStatusTwoAndLeavesNothing) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", folder.dir / "missing/out.pdf"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + (folder.dir / "missing/out.pdf") +
                              ": cannot be created in " + (folder.dir / "missing") +
                              ": No such file or directory\n");
}

TEST(Output, AReadOnlyFolderIsStatusTwoAndLeavesNothing) {
    LabelFolder folder;
    mkdir((folder.dir / "shut").c_str(), 0555);
    std::vector<std::string> words = geteuid() == 0
                                         ? programAsNobody(folder.dir.path, TAGSMITH_SHEET_BINARY)
                                         : std::vector<std::string>{TAGSMITH_SHEET_BINARY};
    words.insert(words.end(), {folder.labels, "-o", folder.dir / "shut/out.pdf"});
    chmod(folder.dir.path.c_str(), 0755);
    chmod(folder.labels.c_str(), 0644);
    SheetRun run = runCommand(words);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_NE(run.errors.find("Permission denied"), std::string::npos) << run.errors;
    EXPECT_FALSE(fileExists(folder.dir / "shut/out.pdf"));
}

TEST(Output, AFailedRunLeavesAnEarlierFileAsItWasAndNoTemporary) {
    LabelFolder folder;
    writeFileBytes(folder.dir / "out.pdf", "earlier");
    writeFileBytes(folder.dir / "bad.txt", ONE_LABEL + "\r\nKim\r\n");
    EXPECT_EQ(runSheet({folder.dir / "bad.txt", "-o", folder.dir / "out.pdf"}).exitCode, 1);
    EXPECT_EQ(readFileBytes(folder.dir / "out.pdf"), "earlier");
    SheetRun listing = runCommand({"ls", "-A", folder.dir.path});
    EXPECT_EQ(listing.output, "bad.txt\nlabels.txt\nout.pdf\n");
}

// A PDF gets its viewer preferences through a temporary copy of its own; /tmp here is a
// full tmpfs of 4 KiB in a private mount namespace. The run's folder stays reachable as its
// working directory, and the program runs from copies in it: the build may lie under /tmp.
TEST(Output, AFullTemporaryFolderIsStatusTwoAndLeavesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root for a private mount of /tmp";
    }
    LabelFolder folder;
    mkdir((folder.dir / "program").c_str(), 0755);
    std::vector<std::string> words{
        "unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=4k tmpfs /tmp || exit 99; exec \"$@\"",
        "sh"};
    for (const std::string& word :
         programFromCopies(folder.dir / "program", "program", TAGSMITH_SHEET_BINARY)) {
        words.push_back(word);
    }
    words.insert(words.end(), {"labels.txt", "-o", "out.pdf"});
    SheetRun run = runCommand(words, folder.dir.path);
    if (run.exitCode == 99 || (run.exitCode == 1 && run.errors.starts_with("unshare:"))) {
        GTEST_SKIP() << "private mounts do not work here: " << run.errors;
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "tagsmith-sheet: out.pdf: cannot be written: its temporary copy: No "
                          "space left on device\n");
    SheetRun listing = runCommand({"ls", "-A", folder.dir.path});
    EXPECT_EQ(listing.output, "labels.txt\nprogram\n");
}

TEST(Output, TheLabelFileItselfIsNeverReplaced) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFileBytes(folder.labels), ONE_LABEL);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    SheetRun help = runSheet({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: tagsmith-sheet [OPTION]... LABEL-FILE\n", 0), 0u);
    EXPECT_EQ(help.errors, "");
    SheetRun version = runSheet({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "tagsmith-sheet 1.0\n");
}

struct BadOption {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
};

class BadOptions : public testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, AreStatusOneWithOneLine) {
    LabelFolder folder;
    SheetRun run = runSheet(withLabelFile(GetParam().arguments, folder.labels));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + GetParam().message + "\n");
    EXPECT_FALSE(fileExists(folder.dir / "labels.pdf"));
}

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
        BadOption{"StartZero",
                  {"--start", "0", "@"},
                  "--start: '0' is not a whole number from 1 to 1000 (see tagsmith-sheet --help)"},
        BadOption{"StartPastTheSheet",
                  {"--start", "31", "@"},
                  "--start: 31 is past the 30 labels of Avery 5160"},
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

} // namespace
