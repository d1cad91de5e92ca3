// Output through the 512-byte buffer: a block reaches the file only when the byte after it
// arrives, the rest at the close, and the file ends up holding exactly this run's labels.

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "failure/open_files.hpp"
#include "labels/label_steps.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// The tests watch the label file from outside, by asking the host for its size after each label,
// and so see when bytes leave the buffer and not only what the file holds at the end. Each follows
// the same order: create the file, which also enters it in the list of open files, write labels,
// then close it directly or through that list. The helper gives -1 for a file that cannot be
// examined, which keeps a missing file apart from an empty one.
long long sizeOnDisk(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return -1;
    }
    return static_cast<long long>(status.st_size);
}

// The size is given by hand, not measured, so that the expected file sizes do not depend on the
// code under test. It must agree with the user and the postal-code choice, or the sums in the test
// go wrong.
struct BlockCase {
    const char* name;
    UserFields user;
    bool wantZipPlus4;
    std::size_t labelSize;
};

std::vector<BlockCase> blockCases() {
    // 20 + 20 + 5 + 5 text bytes and 14 bytes of line ends and blanks: eight labels fill
    // the buffer exactly.
    UserFields sixtyFour{std::string(20, 'n'), "X", std::string(20, 's'), "Towns", "12345"};
    return {
        {"FiftyFiveByteLabels", exampleUser(), false, 55},
        {"SixtyByteLabels", exampleUser(), true, 60},
        {"LabelsThatFillTheBufferExactly", sixtyFour, false, 64},
    };
}

class LabelBlocks : public testing::TestWithParam<BlockCase> {};

// After n bytes have been appended, the file holds the whole blocks that a later byte has
// pushed out: 512 * floor((n - 1) / 512).
TEST_P(LabelBlocks, WholeBlocksOnlyOnceTheNextByteArrives) {
    const BlockCase& block = GetParam();
    TempDir dir;
    std::string path = dir / "labels.txt";
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, path, noUserFile());
    UserRecord record = recordOf(block.user);
    std::size_t appended = 0;
    for (int label = 1; label <= 40; ++label) {
        writeLabel(file, openFiles, record, block.wantZipPlus4);
        appended += block.labelSize;
        // The subtraction of 1 keeps a block that is just full in the buffer. With 64-byte labels,
        // 8 labels give 511 / 512 = 0 blocks on disk and 512 bytes waiting; the ninth gives 575 /
        // 512 = 1 block on disk and 64 bytes waiting.
        long long written = 512 * static_cast<long long>((appended - 1) / 512);
        ASSERT_EQ(sizeOnDisk(path), written) << "after label " << label;
        ASSERT_EQ(file.waiting, appended - static_cast<std::size_t>(written));
    }
    // The close has to bring out the rest, which can be a whole block: 40 labels of 64 bytes are
    // 2560 bytes, of which 2048 are on disk by now and 512 still wait.
    closeLabelFile(file, openFiles);
    EXPECT_EQ(readFileBytes(path), expectedLabels(block.user, 40, block.wantZipPlus4));
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelBlocks, testing::ValuesIn(blockCases()), CaseName());

TEST(LabelBlocks, NothingDuringNineFiftyFiveByteLabelsThenOneBlock) {
    TempDir dir;
    std::string path = dir / "labels.txt";
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, path, noUserFile());
    UserRecord record = recordOf(exampleUser());
    for (int label = 1; label <= 9; ++label) {
        writeLabel(file, openFiles, record, false);
        EXPECT_EQ(sizeOnDisk(path), 0) << "after label " << label;
    }
    // Nine labels are 495 bytes and fit in the buffer. The tenth makes 550, so one block goes out
    // and 38 bytes are left for the close.
    writeLabel(file, openFiles, record, false);
    EXPECT_EQ(sizeOnDisk(path), 512);
    closeLabelFile(file, openFiles);
    EXPECT_EQ(sizeOnDisk(path), 550);
}

TEST(LabelReplacement, LongerExistingFileKeepsNoneOfItsBytes) {
    TempDir dir;
    std::string path = dir / "labels.txt";
    writeFileBytes(path, std::string(5000, 'Z'));
    // Two labels of 60 bytes replace 5000 bytes, so an overwrite without truncation would leave a
    // tail of Z.
    writeLabelRun(path, {recordOf(exampleUser()), recordOf(exampleUser())}, true);
    EXPECT_EQ(readFileBytes(path), expectedLabels(exampleUser(), 2, true));
}

TEST(LabelReplacement, ExistingFileIsEmptiedAtTheCreate) {
    TempDir dir;
    std::string path = dir / "labels.txt";
    writeFileBytes(path, std::string(700, 'Z'));
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, path, noUserFile());
    // Checked before the first label, when nothing has been written that could have replaced the
    // old bytes.
    EXPECT_EQ(sizeOnDisk(path), 0);
    closeLabelFile(file, openFiles);
}

TEST(LabelReplacement, RunWithoutLabelsLeavesAnEmptyFile) {
    TempDir dir;
    writeFileBytes(dir / "old.txt", "an older label file\r\n");
    writeLabelRun(dir / "old.txt", {}, false);
    writeLabelRun(dir / "new.txt", {}, false);
    EXPECT_EQ(readFileBytes(dir / "old.txt"), "");
    EXPECT_EQ(readFileBytes(dir / "new.txt"), "");
}

TEST(LabelReplacement, NewFileIsAnOrdinaryWritableFile) {
    TempDir dir;
    writeLabelRun(dir / "labels.txt", {recordOf(exampleUser())}, false);
    struct stat status {};
    ASSERT_EQ(stat((dir / "labels.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_TRUE(status.st_mode & S_IWUSR);
    EXPECT_TRUE(status.st_mode & S_IRUSR);
}

TEST(LabelReplacement, DevNullTakesLabelsLikeAFile) {
    // 30 labels of 60 bytes are 1800 bytes, so the device gets three full blocks during the run
    // and 264 bytes at the close.
    std::vector<UserRecord> records(30, recordOf(exampleUser()));
    EXPECT_NO_THROW(writeLabelRun("/dev/null", records, true));
}

TEST(LabelFileList, OnTheListOfOpenFilesFromCreateToClose) {
    TempDir dir;
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, dir / "labels.txt", noUserFile());
    EXPECT_TRUE(file.open);
    EXPECT_TRUE(isFileOpen(openFiles, OpenFileKind::labelFile));
    closeLabelFile(file, openFiles);
    EXPECT_FALSE(file.open);
    EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::labelFile));
    EXPECT_NO_THROW(closeLabelFile(file, openFiles)); // a second close does nothing
}

// The stop closes the file as the run would have: what waited in the buffer is written.
TEST(LabelFileList, StopsClosingWritesWhatWaits) {
    TempDir dir;
    std::string path = dir / "labels.txt";
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, path, noUserFile());
    // 12 labels of 55 bytes are 660 bytes: one block is already on disk and 148 bytes wait.
    for (int label = 0; label < 12; ++label) {
        writeLabel(file, openFiles, recordOf(exampleUser()), false);
    }
    // Only the list is passed, yet the file object is marked closed afterwards: the entry in the
    // list leads back to it.
    closeEveryOpenFile(openFiles);
    EXPECT_FALSE(file.open);
    EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::labelFile));
    EXPECT_EQ(readFileBytes(path), expectedLabels(exampleUser(), 12, false));
    // The run may still close its file after the stop has done so. This must not write the waiting
    // bytes a second time, hence the second look at the contents.
    EXPECT_NO_THROW(closeLabelFile(file, openFiles));
    EXPECT_EQ(readFileBytes(path), expectedLabels(exampleUser(), 12, false));
}

} // namespace
