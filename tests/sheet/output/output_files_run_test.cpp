// The output as named on the command line: the default name, standard output, PostScript,
// and the failures that leave nothing behind or an earlier file as it was.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/as_nobody.hpp"
#include "support/file_bytes.hpp"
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
    EXPECT_EQ(folderListing(folder.dir.path), "labels.txt\nprogram\n");
}

TEST(Output, TheLabelFileItselfIsNeverReplaced) {
    LabelFolder folder;
    SheetRun run = runSheet({folder.labels, "-o", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFileBytes(folder.labels), folder.bytes);
}

} // namespace
