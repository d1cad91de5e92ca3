// Faults of the host while the label file is created, written and closed, made for real:
// /dev/full, a full tmpfs, a read-only mount, a file the user may not write, too few
// descriptors, a file-size limit. Whatever changes the process runs in a forked child.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure/open_files.hpp"
#include "labels/label_steps.hpp"
#include "support/file_bytes.hpp"
#include "support/forked_child.hpp"
#include "support/named_case.hpp"
#include "support/run_error_of.hpp"
#include "support/temp_dir.hpp"

namespace {

// Each test brings about one fault, lets runThenStop go through create, write, close and stop, and
// compares the one line of text it returns. A line of text is used because most runs happen in a
// child process, whose objects the parent cannot see. Helpers that prepare the child return an
// empty string on success or a text starting with "skip:", which EXPECT_CHILD turns into a skipped
// test. With the postal code cut, each label is 55 bytes, and the byte counts in the expected
// outcomes rest on that.
constexpr bool CUT_ZIP = false;

// Writes `labels` labels of the example into `name` as the run would, then closes what is
// still open as the stop would. Tells in one line what the run raised, whether the label
// file was still on the list of open files right after it, and the size of the file.
std::string runThenStop(const std::string& name, int labels) {
    LabelFile file{};
    OpenFiles openFiles;
    // An error leaves the lambda at once, so after a failed write the closeLabelFile below is not
    // reached. If the file is unlisted then, the failing step itself has closed it.
    std::optional<RunError> error = runErrorOf([&] {
        createLabelFile(file, openFiles, name, noUserFile());
        for (int label = 0; label < labels; ++label) {
            writeLabel(file, openFiles, recordOf(exampleUser()), CUT_ZIP);
        }
        closeLabelFile(file, openFiles);
    });
    // Read before the stop's closing, which would empty the list and hide whether the run had left
    // the file open.
    bool listed = isFileOpen(openFiles, OpenFileKind::labelFile);
    closeEveryOpenFile(openFiles);
    std::string outcome = describe(error) + (listed ? " listed" : " unlisted");
    struct stat status {};
    // Devices such as /dev/full and files that were never created add no size to the outcome.
    if (stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        std::string bytes = readFileBytes(name);
        std::string wanted = expectedLabels(exampleUser(), labels, CUT_ZIP);
        outcome += " size=" + std::to_string(bytes.size());
        // A file cut short by a fault must be the beginning of the full text. An old file that was
        // left alone also ends up here and reads as a mismatch.
        outcome += bytes == wanted.substr(0, bytes.size()) ? " prefix" : " mismatch";
    }
    return outcome;
}

// Must be called straight after the failing step, since a later call may change errno.
std::string errnoText(const char* step) {
    return std::string(step) + ": " + strerror(errno);
}

// In a child: a mount namespace of its own, so that mounts vanish with the child.
std::string enterPrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        return "skip: " + errnoText("unshare");
    }
    // A new namespace can still share mount events with the one it was copied from. Without this
    // step the test's mounts could appear in the host's namespace and outlive the child.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return "skip: " + errnoText("private mounts");
    }
    return "";
}

std::string mountTmpfs(const std::string& folder, const char* options) {
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0) {
        return "skip: " + errnoText("mount tmpfs");
    }
    return "";
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself.
#define SKIP_UNLESS_ROOT()                                                                         \
    if (geteuid() != 0) {                                                                          \
        GTEST_SKIP() << "needs root for a private mount namespace";                                \
    }

// The outcome is stored first so that the child runs only once. The search with rfind at position
// 0 accepts the word only at the very start. On a skip the test returns here, so checks after the
// macro are not reached.
#define EXPECT_CHILD(outcome, expected)                                                            \
    do {                                                                                           \
        std::string childOutcome = (outcome);                                                      \
        if (childOutcome.rfind("skip:", 0) == 0) {                                                 \
            GTEST_SKIP() << childOutcome;                                                          \
        }                                                                                          \
        EXPECT_EQ(childOutcome, expected);                                                         \
    } while (false)

struct DevFullCase {
    const char* name;
    int labels;
    std::string outcome;
};

class DevFull : public testing::TestWithParam<DevFullCase> {};

TEST_P(DevFull, DiskFullClosesTheFileAtOnce) {
    EXPECT_EQ(runThenStop("/dev/full", GetParam().labels), GetParam().outcome);
}

// Three labels are 165 bytes and stay in the buffer, so the device refuses them only at the close,
// place 0260. Ten are 550 bytes, and the tenth pushes out a block during the run, place 024C.
INSTANTIATE_TEST_SUITE_P(Labels, DevFull,
                         testing::Values(DevFullCase{"AtTheClose", 3, "61 at 0260 unlisted"},
                                         DevFullCase{"AtABlockWrite", 10, "61 at 024C unlisted"}),
                         CaseName());

TEST(FullTmpfs, FileHoldsWhatFittedThenDiskFull) {
    SKIP_UNLESS_ROOT();
    TempDir dir;
    std::filesystem::create_directory(dir / "small");
    EXPECT_CHILD(runInChild([&] {
                     std::string refused = enterPrivateMounts();
                     if (refused.empty()) {
                         refused = mountTmpfs(dir / "small", "size=8k");
                     }
                     // 200 labels would be 11000 bytes, but the mount takes 8192, which is 16
                     // blocks of 512. Label 159 brings the total to 8745 and pushes out the
                     // seventeenth block, which finds no room.
                     return refused.empty() ? runThenStop(dir / "small/labels.txt", 200) : refused;
                 }),
                 "61 at 024C unlisted size=8192 prefix");
}

TEST(ReadOnlyMount, CreateRefusedWithPermissionDenied) {
    SKIP_UNLESS_ROOT();
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    EXPECT_CHILD(runInChild([&] {
                     std::string refused = enterPrivateMounts();
                     if (refused.empty()) {
                         refused = mountTmpfs(dir / "ro", "size=64k");
                     }
                     if (!refused.empty()) {
                         return refused;
                     }
                     // The old file has to be written while the mount still takes writes, so the
                     // mount becomes read-only in a second step.
                     writeFileBytes(dir / "ro/old.txt", "old labels");
                     if (mount(nullptr, (dir / "ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                               nullptr) != 0) {
                         return "skip: " + errnoText("remount read-only");
                     }
                     std::string outcome = runThenStop(dir / "ro/old.txt", 2) + " | " +
                                           runThenStop(dir / "ro/new.txt", 2);
                     // Read inside the child, because the mount is gone once the child ends. The
                     // mismatch of size 10 in the outcome is this same old text, not a damaged
                     // label.
                     bool kept = readFileBytes(dir / "ro/old.txt") == "old labels";
                     return outcome + (kept ? " | old file kept" : " | old file changed");
                 }),
                 "70 at 0238 unlisted size=10 mismatch | 70 at 0238 unlisted | old file kept");
}

// Dropped to the unprivileged user where the tests run as root.
std::string becomeUnprivileged() {
    if (geteuid() != 0) {
        return "";
    }
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    // The groups go first, since a process that has given up the root user may no longer change
    // them. Root also has to be given up for the test to mean anything: it passes over the
    // permission bits that should cause the refusal. The step cannot be undone, so it belongs in a
    // child.
    if (setgroups(0, nullptr) != 0 || setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
        setresuid(nobody, nobody, nobody) != 0) {
        return "skip: " + errnoText("setresuid");
    }
    return "";
}

TEST(UnwritableLabelFile, RefusedWithPathFileAccessError) {
    TempDir dir;
    // The unprivileged user must be able to pass through the test's folder, or the refusal would
    // come from there and not from the file.
    chmod(dir.path.c_str(), 0755);
    writeFileBytes(dir / "readonly.txt", "old labels");
    chmod((dir / "readonly.txt").c_str(), 0444);
    std::filesystem::create_directory(dir / "locked");
    // Mode 0555 allows entering the folder but not adding a file, so this covers a new file where
    // readonly.txt covers an existing one.
    chmod((dir / "locked").c_str(), 0555);
    EXPECT_CHILD(runInChild([&] {
                     std::string refused = becomeUnprivileged();
                     if (!refused.empty()) {
                         return refused;
                     }
                     return runThenStop(dir / "readonly.txt", 2) + " | " +
                            runThenStop(dir / "locked/new.txt", 2);
                 }),
                 "75 at 0238 unlisted size=10 mismatch | 75 at 0238 unlisted");
    EXPECT_EQ(readFileBytes(dir / "readonly.txt"), "old labels");
    EXPECT_FALSE(fileExists(dir / "locked/new.txt"));
}

TEST(TooFewDescriptors, CreateRefusedWithTooManyFiles) {
    TempDir dir;
    EXPECT_CHILD(runInChild([&] {
                     // The lowest free descriptor becomes the limit: no further open succeeds.
                     int lowestFree = open("/dev/null", O_RDONLY);
                     close(lowestFree);
                     // Descriptors must be below the limit. If 3 is the lowest free one, a limit
                     // of 3 leaves 0 to 2, which are all in use. The later stat call on the file's
                     // name still works, as it needs no descriptor.
                     rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
                     if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                         return "skip: " + errnoText("setrlimit");
                     }
                     return runThenStop(dir / "labels.txt", 2);
                 }),
                 "67 at 0238 unlisted");
    EXPECT_FALSE(fileExists(dir / "labels.txt"));
}

struct SizeLimitCase {
    const char* name;
    int labels;
    rlim_t limit;
    std::string outcome;
};

class FileSizeLimit : public testing::TestWithParam<SizeLimitCase> {};

// Past the limit a write fails with EFBIG: the medium counts as full, and the file keeps
// exactly the bytes below the limit, also where a block went through only in part.
TEST_P(FileSizeLimit, DiskFullHoldingWhatFitted) {
    const SizeLimitCase& sizeLimit = GetParam();
    TempDir dir;
    EXPECT_CHILD(runInChild([&] {
                     // By default this signal ends the process. Ignored, it lets the write return
                     // an error that the run can report.
                     signal(SIGXFSZ, SIG_IGN);
                     rlimit limit{sizeLimit.limit, sizeLimit.limit};
                     if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                         return "skip: " + errnoText("setrlimit");
                     }
                     return runThenStop(dir / "labels.txt", sizeLimit.labels);
                 }),
                 sizeLimit.outcome);
}

// With limit 1000 the second block fits only up to 488 of its 512 bytes; with limit 512 none of it
// does. With limit 520 the block of ten labels fits, and of the 38 bytes left for the close 8 are
// written. A file of 550 bytes at a limit of 550 is no fault.
INSTANTIATE_TEST_SUITE_P(
    Labels, FileSizeLimit,
    testing::Values(SizeLimitCase{"PartOfABlock", 20, 1000, "61 at 024C unlisted size=1000 prefix"},
                    SizeLimitCase{"NoPartOfABlock", 20, 512, "61 at 024C unlisted size=512 prefix"},
                    SizeLimitCase{"PartOfTheRestAtTheClose", 10, 520,
                                  "61 at 0260 unlisted size=520 prefix"},
                    SizeLimitCase{"WithinTheLimit", 10, 550, "none unlisted size=550 prefix"}),
    CaseName());

} // namespace
