// USERS.DAT: the name built from the answer, the open with its creation of a missing file,
// reading records by number, and the list of open files.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/forked_child.hpp"
#include "support/temp_dir.hpp"
#include "userfile/user_file_steps.hpp"

namespace {

// The last record number whose position lies below 2^31.
constexpr std::int32_t LAST_REACHABLE_RECORD = 1370443;

// Lists folders as well as files, by paths relative to `folder`. The set makes comparisons
// independent of the order in which the directory is read.
std::set<std::string> entriesUnder(const std::string& folder) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return entries;
}

class UserFileTest : public ::testing::Test {
  protected:
    TempDir folder;
    UserFile file{};
    OpenFiles openFiles;
    // Runs even when an assertion ended the test early, so no descriptor outlives a failed test.
    // After a normal close the list has nothing left to do.
    void TearDown() override { closeEveryOpenFile(openFiles); }
    // The cases write @ for the temporary folder, whose path is known only at run time.
    std::string answerFor(const std::string& text) const {
        return expandFolder(text, dosFormOf(folder.path));
    }
};

// A record that the file holds only in part reads as its bytes followed by zeros. With 3172 bytes,
// record 3 starts at 2 * 1567 = 3134, so it has 38 bytes from the file and 170 zeros; with 3171
// its check count, at offset 37, is already one of the zeros.
TEST_F(UserFileTest, ReadsTheFirstPartOfEachRecordFromItsPosition) {
    // Empty; ending just before record 3's check count; just after it; inside record 4;
    // whole records.
    const std::size_t lengths[] = {0, 3171, 3172, 3 * USER_RECORD_LENGTH + 100,
                                   5 * USER_RECORD_LENGTH};
    // The order jumps back and forth, so a read may not rely on where the last one stopped. Record
    // 6 of the five-record file comes right after record 4 and must be all zeros, not what record
    // 4 left behind.
    const std::int32_t recordNumbers[] = {5, 1, 2, 3, 4, 6, LAST_REACHABLE_RECORD, 3};
    for (std::size_t length : lengths) {
        const std::string contents = patternedBytes(length);
        writeFileBytes(folder / "USERS.DAT", contents);

        openUserFile(file, openFiles, answerFor("@"));
        for (std::int32_t recordNumber : recordNumbers) {
            EXPECT_EQ(bytesOf(readUserRecord(file, recordNumber)),
                      expectedRecord(contents, recordNumber))
                << "record " << recordNumber << " of a file of " << length << " bytes";
        }
        closeUserFile(file, openFiles);
        // Reading far past the end must not have lengthened the file.
        EXPECT_EQ(readFileBytes(folder / "USERS.DAT"), contents);
    }
}

TEST_F(UserFileTest, MissingFileIsCreatedEmptyUnderItsOwnName) {
    openUserFile(file, openFiles, answerFor("@"));
    EXPECT_EQ(file.hostPath, folder / "USERS.DAT");
    EXPECT_EQ(bytesOf(readUserRecord(file, 3)), std::string(USER_RECORD_PART, '\0'));
    closeUserFile(file, openFiles);

    // A second run finds the created file and creates no other.
    EXPECT_EQ(openAndRead(answerFor("@")), "opened read-write, read");
    EXPECT_EQ(entriesUnder(folder.path), std::set<std::string>{"USERS.DAT"});
    EXPECT_EQ(readFileBytes(folder / "USERS.DAT"), "");
}

TEST_F(UserFileTest, FoundInAnyLetterCaseAndOpenedForReadingAndWriting) {
    ASSERT_EQ(mkdir((folder / "BBS").c_str(), 0755), 0);
    const std::string contents = patternedBytes(4 * USER_RECORD_LENGTH);
    writeFileBytes(folder / "BBS/Users.Dat", contents);

    openUserFile(file, openFiles, answerFor("@\\bbs"));
    struct stat status {};
    ASSERT_EQ(stat((folder / "BBS/Users.Dat").c_str(), &status), 0);
    EXPECT_EQ(file.hostPath, folder / "BBS/Users.Dat");
    // Device and inode tell that the descriptor belongs to the existing file, whatever spelling
    // led to it.
    EXPECT_EQ(file.identity.device, status.st_dev);
    EXPECT_EQ(file.identity.inode, status.st_ino);
    EXPECT_EQ(accessOf(file), "read-write");
    EXPECT_TRUE(isFileOpen(openFiles, OpenFileKind::userFile));
    EXPECT_EQ(bytesOf(readUserRecord(file, 4)), expectedRecord(contents, 4));
    closeUserFile(file, openFiles);

    EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::userFile));
    // On a case-sensitive host, a lookup that missed the other spelling could have added a second
    // folder or file; the listing would show it.
    EXPECT_EQ(entriesUnder(folder.path), (std::set<std::string>{"BBS", "BBS/Users.Dat"}));
    EXPECT_EQ(readFileBytes(folder / "BBS/Users.Dat"), contents);
}

TEST_F(UserFileTest, AnswersAndDeviceNames) {
    ASSERT_EQ(mkdir((folder / "bbs").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "bbs  ").c_str(), 0755), 0);
    const std::string contents = patternedBytes(3 * USER_RECORD_LENGTH);
    writeFileBytes(folder / "bbs/USERS.DAT", contents);

    // Answers without @ reach the open unchanged. The device cases show that letter case does not
    // matter and that text after the colon is ignored, as in "lpt2:\x". "COM3:" is not among the
    // known devices and fails as a name. The screen differs from the other devices: it opens, and
    // only the read fails.
    const std::pair<std::string, std::string> cases[] = {
        {"@\\bbs", "opened read-write, read"},
        {"@/BBS", "opened read-write, read"},
        {"@\\bbs\\", "opened read-write, read"},
        // Blanks are kept: this one names the other folder, where the file is created.
        {"@\\bbs  ", "opened read-write, read"},
        {"@\\bbs ", "76 at 0124"},
        {"@\\missing", "76 at 0124"},
        {"@\\missing\\deeper", "76 at 0124"},
        {"@\\bbs\\users.dat", "76 at 0124"},
        {"@\\bbs;x", "64 at 0110"},
        {"@\\b|s", "64 at 0110"},
        {"@\\bbs\\...", "64 at 0110"},
        {"@\\bbs\\" + std::string(120, 'x'), "64 at 0110"},
        {"D:\\bbs", "68 at 0110"},
        {"COM3:", "64 at 0110"},
        {"PIPE:", "68 at 019C"},
        {"pipe:", "68 at 019C"},
        {"KYBD:", "54 at 019C"},
        {"Cons:", "54 at 019C"},
        {"COM1:", "54 at 019C"},
        {"com2:", "54 at 019C"},
        {"LPT1:", "54 at 019C"},
        {"lpt2:\\x", "54 at 019C"},
        {"LPT3:", "54 at 019C"},
        {"SCRN:", "opened screen, 54 at 01C4"},
        {"scrn:\\bbs", "opened screen, 54 at 01C4"},
    };
    for (const auto& [answer, expected] : cases) {
        // The fixture's list is passed instead of a fresh one, so the next line can check that
        // neither a refused open nor a failed read leaves an entry on it.
        EXPECT_EQ(openAndRead(openFiles, answerFor(answer)), expected) << answer;
        EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::userFile)) << answer;
    }
    EXPECT_EQ(entriesUnder(folder.path),
              (std::set<std::string>{"bbs", "bbs/USERS.DAT", "bbs  ", "bbs  /USERS.DAT"}));
    EXPECT_EQ(readFileBytes(folder / "bbs/USERS.DAT"), contents);
}

// A position is (number - 1) * 1567. Record 1370443 starts at 2147482614, just below 2^31 =
// 2147483648; the next one starts at 2147484181 and is refused. INT_MAX gives a product far beyond
// 32 bits, so a position that wrapped round would show up here as a successful read.
TEST_F(UserFileTest, RecordNumbersBelowOneAndPositionsFrom2To31AreRefused) {
    writeFileBytes(folder / "USERS.DAT", patternedBytes(3 * USER_RECORD_LENGTH));
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, "opened read-write, 63 at 014C"},
        {-1, "opened read-write, 63 at 014C"},
        {INT_MIN, "opened read-write, 63 at 014C"},
        {LAST_REACHABLE_RECORD, "opened read-write, read"},
        {LAST_REACHABLE_RECORD + 1, "opened read-write, 63 at 0160"},
        {INT_MAX, "opened read-write, 63 at 0160"},
    };
    for (const auto& [recordNumber, expected] : cases) {
        EXPECT_EQ(openAndRead(answerFor("@"), recordNumber), expected) << recordNumber;
    }
    EXPECT_EQ(readFileBytes(folder / "USERS.DAT"), patternedBytes(3 * USER_RECORD_LENGTH));
}

TEST_F(UserFileTest, EmptyAnswerNamesTheFileInTheRootDirectory) {
    // The test's folder stands in for the root, so that nothing outside it is touched.
    std::string inChild = runInChild([&] {
        // chroot leaves the working directory where it was, so chdir is needed to step inside the
        // new root. Neither can simply be undone, hence the child; it reports "skip" as text
        // because the skip itself has to happen in the parent.
        if (chroot(folder.path.c_str()) != 0 || chdir("/") != 0) {
            return std::string("skip");
        }
        return openAndRead("");
    });
    if (inChild == "skip") {
        GTEST_SKIP() << "needs root to give the step a root directory of its own";
    }

    EXPECT_EQ(inChild, "opened read-write, read");
    EXPECT_EQ(entriesUnder(folder.path), std::set<std::string>{"USERS.DAT"});
}

TEST_F(UserFileTest, StopClosesTheFileThroughTheListOfOpenFiles) {
    const std::string contents = patternedBytes(USER_RECORD_LENGTH);
    writeFileBytes(folder / "USERS.DAT", contents);
    openUserFile(file, openFiles, answerFor("@"));
    // Copied before the close, so the check below asks about the number that was open, whatever
    // closing does to `file.fd`.
    int fd = file.fd;

    closeEveryOpenFile(openFiles);
    EXPECT_FALSE(file.open);
    EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::userFile));
    errno = 0;
    // Nothing may open a descriptor between the close and this check, since the freed number could
    // be handed out again.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    closeUserFile(file, openFiles); // closed already: nothing happens
    EXPECT_EQ(readFileBytes(folder / "USERS.DAT"), contents);
}

} // namespace
