// The output as named on the command line: the default name, standard output, the format
// by --format or by the name, and the failures that leave nothing behind or an earlier file
// as it was.

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/as_nobody.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/program_copies.hpp"

namespace {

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

TEST(Output, FormatPsToStandardOutputIsPostScript) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "--format", "ps", "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.starts_with("%!PS")) << run.output.substr(0, 20);
    EXPECT_TRUE(run.output.ends_with("%%EOF\n"));
    EXPECT_FALSE(fileExists(folder.dir / "labels.ps"));
}

// The format by --format whatever the name, else by the name's ending; the default name
// takes the format's extension.
struct FormatCase {
    std::string name;
    std::vector<std::string> arguments; // "@" is the label file
    std::string written;                // the file written, in the label file's folder
    std::string kind;                   // what it begins with
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, AreChosenByTheOptionElseByTheName) {
    LabelFolder folder;
    std::vector<std::string> arguments = withLabelFile(GetParam().arguments, folder.labels);
    SheetRun run = runSheet(arguments, folder.dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> names{"labels.txt", GetParam().written};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folderListing(folder.dir.path), names[0] + "\n" + names[1] + "\n");
    EXPECT_TRUE(readFileBytes(folder.dir / GetParam().written).starts_with(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(
    Output, Formats,
    testing::Values(
        FormatCase{
            "PsByDefaultNameTakesItsExtension", {"@", "--format", "ps"}, "labels.ps", "%!PS"},
        FormatCase{"PdfByDefaultName", {"--format", "pdf", "@"}, "labels.pdf", "%PDF-"},
        FormatCase{
            "PdfWhateverTheName", {"--format", "pdf", "@", "-o", "sheet.ps"}, "sheet.ps", "%PDF-"},
        FormatCase{
            "PsWhateverTheName", {"--format", "PS", "@", "-o", "sheet.svg"}, "sheet.svg", "%!PS"},
        FormatCase{"TestPageAsPs", {"--test-page", "--format", "ps"}, "test-page.ps", "%!PS"},
        FormatCase{"PsByTheName", {"@", "-o", "sheet.Ps"}, "sheet.Ps", "%!PS"},
        FormatCase{"AnyOtherNameIsPdf", {"@", "-o", "sheet.txt"}, "sheet.txt", "%PDF-"},
        FormatCase{"ANameWithoutEndingIsPdf", {"@", "-o", "sheet"}, "sheet", "%PDF-"}),
    CaseName());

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
    writeFileBytes(folder.dir / "bad.txt", folder.bytes + "\r\nKim\r\n");
    EXPECT_EQ(runSheet({folder.dir / "bad.txt", "-o", folder.dir / "out.pdf"}).exitCode, 1);
    EXPECT_EQ(readFileBytes(folder.dir / "out.pdf"), "earlier");
    EXPECT_EQ(folderListing(folder.dir.path), "bad.txt\nlabels.txt\nout.pdf\n");
}

// The run with /tmp a full tmpfs of 4 KiB in a private mount namespace. The run's folder
// stays reachable as its working directory, and the program runs from copies in it: the
// build may lie under /tmp. Exit status 99: private mounts do not work here.
SheetRun runWithFullTmp(const LabelFolder& folder, const std::vector<std::string>& arguments) {
    mkdir((folder.dir / "program").c_str(), 0755);
    std::vector<std::string> words{
        "unshare",
        "-m",
        "sh",
        "-c",
        "unset TMPDIR; mount -t tmpfs -o size=4k tmpfs /tmp || exit 99; exec \"$@\"",
        "sh"};
    for (const std::string& word :
         programFromCopies(folder.dir / "program", "program", TAGSMITH_SHEET_BINARY)) {
        words.push_back(word);
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    SheetRun run = runCommand(words, folder.dir.path);
    if (run.exitCode == 1 && run.errors.starts_with("unshare:")) {
        run.exitCode = 99;
    }
    return run;
}

// What needs room in /tmp: standard output's document waits there ($TMPDIR unset) until it
// is whole, and PostScript's pages wait in cairo's own file there until the end. A named PDF
// is drawn straight into the temporary beside it.
struct FullTmpCase {
    std::string name;
    std::string output; // the -o value
    int exitCode;
    std::string errors;
    std::string listing;        // the run's folder afterwards
    std::string standardOutput; // what the run's standard output got
};

class FullTemporaryFolder : public testing::TestWithParam<FullTmpCase> {};

TEST_P(FullTemporaryFolder, SaysWhyAndLeavesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root for a private mount of /tmp";
    }
    const FullTmpCase& row = GetParam();
    LabelFolder folder;
    writeFileBytes(folder.labels, manyLabels(500));
    SheetRun run = runWithFullTmp(folder, {"labels.txt", "-o", row.output});
    if (run.exitCode == 99) {
        GTEST_SKIP() << "private mounts do not work here: " << run.errors;
    }
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.errors, row.errors);
    EXPECT_EQ(run.output, row.standardOutput);
    EXPECT_EQ(folderListing(folder.dir.path), row.listing);
    if (row.exitCode == 0) {
        EXPECT_TRUE(readFileBytes(folder.dir / row.output).starts_with("%PDF-"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Output, FullTemporaryFolder,
    testing::Values(
        FullTmpCase{"StandardOutput", "-", 2,
                    "tagsmith-sheet: standard output: cannot be written: No space left on device\n",
                    "labels.txt\nprogram\n", ""},
        FullTmpCase{"PostScript", "out.ps", 2,
                    "tagsmith-sheet: out.ps: cannot be written: No space left on device\n",
                    "labels.txt\nprogram\n", ""},
        FullTmpCase{"NamedPdfNeedsNoRoomThere", "out.pdf", 0, "", "labels.txt\nout.pdf\nprogram\n",
                    ""}),
    CaseName());

TEST(Output, TheLabelFileItselfIsNeverReplaced) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFileBytes(folder.labels), folder.bytes);
}

} // namespace
