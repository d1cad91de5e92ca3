// Faults of the host while USERS.DAT is opened and read, made for real: files an
// unprivileged user may only read or only write, a directory, symbolic-link loops, a
// dangling link, a pipe, a deleted working directory, too few descriptors.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/as_nobody.hpp"
#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/forked_child.hpp"
#include "support/temp_dir.hpp"
#include "userfile/user_file_steps.hpp"

namespace {

TEST(UserFileFaults, AccessOrderForAnUnprivilegedUser) {
    TempDir folder;
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    const std::string contents = patternedBytes(3 * USER_RECORD_LENGTH);
    struct Case {
        std::string subfolder; // nobody may not write in it
        mode_t folderMode;
        bool hasFile;
        mode_t fileMode;
        std::string expected;
    } cases[] = {
        {"readable", 0755, true, 0444, "opened read-only, read"},
        {"writable", 0755, true, 0222, "opened write-only, 75 at 0174"},
        {"closed", 0755, true, 0000, "75 at 0124"},
        {"unwritable", 0755, false, 0, "75 at 0138"},
        // The lookup cannot list the folder, so the exclusive create finds the file.
        {"unlistable", 0311, true, 0444, "opened read-only, read"},
    };
    for (const Case& c : cases) {
        std::string subfolder = folder / c.subfolder;
        ASSERT_EQ(mkdir(subfolder.c_str(), 0755), 0);
        if (c.hasFile) {
            writeFileBytes(subfolder + "/USERS.DAT", contents);
            ASSERT_EQ(chmod((subfolder + "/USERS.DAT").c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(chmod(subfolder.c_str(), c.folderMode), 0);
    }

    for (const Case& c : cases) {
        std::optional<std::string> asNobody =
            runAsNobody([&] { return openAndRead(dosFormOf(folder / c.subfolder)); });
        if (!asNobody) {
            GTEST_SKIP() << "needs root to run the open as an unprivileged user";
        }
        EXPECT_EQ(*asNobody, c.expected) << c.subfolder;
    }
    for (const char* subfolder : {"readable", "writable", "closed", "unlistable"}) {
        EXPECT_EQ(readFileBytes(folder / subfolder + "/USERS.DAT"), contents) << subfolder;
    }
    EXPECT_FALSE(fileExists(folder / "unwritable/USERS.DAT"));
}

TEST(UserFileFaults, NamesThatLeadToNoFile) {
    TempDir folder;
    namespace fs = std::filesystem;
    for (const char* subfolder : {"directory", "looping", "dangling", "pipe"}) {
        fs::create_directory(folder / subfolder);
    }
    fs::create_directory(folder / "directory/users.dat");
    fs::create_symlink("USERS.DAT", folder / "looping/USERS.DAT");
    // This link stands where the folder itself should be, so the path breaks one level earlier
    // than in "looping", and the expected failure is 76 instead of 75.
    fs::create_symlink("loop", folder / "loop");
    fs::create_symlink("nowhere/USERS.DAT", folder / "dangling/USERS.DAT");
    // On Linux a pipe opened for both reading and writing does not wait for a partner, so this
    // case reaches the read without a second process.
    ASSERT_EQ(mkfifo((folder / "pipe/USERS.DAT").c_str(), 0644), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"directory", "75 at 01B0"},
        {"looping", "75 at 0124"},
        {"loop", "76 at 0124"},
        {"dangling", "76 at 0124"},
        // Opens, but a pipe cannot be positioned at a record.
        {"pipe", "opened read-write, 63 at 0174"},
    };
    for (const auto& [subfolder, expected] : cases) {
        EXPECT_EQ(openAndRead(dosFormOf(folder / subfolder)), expected) << subfolder;
    }
    // Nothing was created beside the names that lead nowhere.
    EXPECT_FALSE(fs::exists(folder / "dangling/nowhere"));
    // The one entry is the link itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dangling"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "looping"), {}), 1);
}

TEST(UserFileFaults, DeletedWorkingDirectoryForARelativeAnswer) {
    // The answer names no drive and no root, so it depends on the working directory. That
    // directory belongs to the whole process, so a child runs the step and the test's own stays
    // valid.
    std::string inChild = runInChildInDeletedFolder([] { return openAndRead("bbs"); });

    EXPECT_EQ(inChild, "68 at 0110");
}

TEST(UserFileFaults, NoDescriptorLeft) {
    TempDir folder;
    const std::string contents = patternedBytes(3 * USER_RECORD_LENGTH);
    writeFileBytes(folder / "USERS.DAT", contents);

    std::string inChild = runInChild([&] {
        // The lowest free descriptor becomes the limit, so no further one can be had.
        int lowestFree = open("/dev/null", O_RDONLY);
        if (lowestFree < 0) {
            return std::string("child failed: open");
        }
        close(lowestFree);
        // The limit is one above the highest number allowed: if 3 is the lowest free descriptor, a
        // limit of 3 permits only 0 to 2, which are all taken.
        rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return std::string("child failed: setrlimit");
        }
        return openAndRead(dosFormOf(folder.path));
    });

    EXPECT_EQ(inChild, "75 at 0124");
    EXPECT_EQ(readFileBytes(folder / "USERS.DAT"), contents);
}

} // namespace
