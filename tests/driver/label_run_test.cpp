// The label run: one label per user from record 3 on, up to the first record that holds
// no user; both files opened and closed in their order; the user file never written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "console/console.hpp"
#include "driver/label_run.hpp"
#include "failure/open_files.hpp"
#include "failure/run_error.hpp"
#include "signals/signals.hpp"
#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/run_error_of.hpp"
#include "support/run_program.hpp"
#include "support/sample_users.hpp"
#include "support/temp_dir.hpp"
#include "support/users_dat.hpp"
#include "userfile/user_record.hpp"

namespace {

const UserFields ANN{"Ann Other", "secret", "1 Main St", "Springfield", "12345-6789"};
const UserFields BOB{"Bob Third", "a", "PO Box 7", "Hilltown", "99999"};
const UserFields NO_USER{"Not A User", "", "2 Side St", "Nowhere", "00000"};

// A label run that counts its notifications.
struct CountedRun {
    std::int32_t labels;
    int notifications;
};

CountedRun runCounting(const std::string& userDirectory, const std::string& labelFileName,
                       bool wantZipPlus4) {
    int notifications = 0;
    RunState state{};
    std::int32_t labels =
        runLabels(state, userDirectory, labelFileName, wantZipPlus4, [&] { ++notifications; });
    return {labels, notifications};
}

TEST(LabelRun, WorkedExampleWithAndWithoutPlus4) {
    TempDir dir;
    RunState state{};
    writeFileBytes(dir / "USERS.DAT", usersDat({LEE, NO_USER}));
    EXPECT_EQ(runLabels(state, dir.path, dir / "whole.txt", true, [] {}), 1);
    EXPECT_EQ(runLabels(state, dir.path, dir / "cut.txt", false, [] {}), 1);
    EXPECT_EQ(readFileBytes(dir / "whole.txt"),
              "\r\nLee Sample\r\n400 Harbor Road\r\nLakeview OH  44000-1234\r\n\r\n\r\n");
    EXPECT_EQ(readFileBytes(dir / "cut.txt"),
              "\r\nLee Sample\r\n400 Harbor Road\r\nLakeview OH  44000\r\n\r\n\r\n");
    EXPECT_FALSE(isFileOpen(state.stop.openFiles, OpenFileKind::userFile));
    EXPECT_FALSE(isFileOpen(state.stop.openFiles, OpenFileKind::labelFile));
}

TEST(LabelRun, StopsAtTheFirstRecordWithoutAUser) {
    TempDir dir;
    std::string users = usersDat({LEE, ANN, BOB, NO_USER, LEE, ANN});
    writeFileBytes(dir / "USERS.DAT", users);
    CountedRun run = runCounting(dir.path, dir / "labels.txt", false);
    EXPECT_EQ(run.labels, 3);
    EXPECT_EQ(run.notifications, 3);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"),
              expectedLabel(LEE, false) + expectedLabel(ANN, false) + expectedLabel(BOB, false));
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), users);
}

// Each notification comes after its label was handed over and before the next record.
TEST(LabelRun, NotificationFollowsEachLabel) {
    TempDir dir;
    RunState state{};
    writeFileBytes(dir / "USERS.DAT", usersDat({LEE, ANN, BOB}));
    std::vector<bool> labelFileOpen;
    std::int32_t labels = runLabels(state, dir.path, dir / "labels.txt", true, [&] {
        labelFileOpen.push_back(isFileOpen(state.stop.openFiles, OpenFileKind::labelFile));
    });
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(labelFileOpen, (std::vector<bool>{true, true, true}));
}

struct FirstRecordsCase {
    const char* name;
    std::string firstTwoRecords;
};

class FirstTwoRecords : public testing::TestWithParam<FirstRecordsCase> {};

TEST_P(FirstTwoRecords, HaveNoEffect) {
    TempDir dir;
    RunState state{};
    std::string users = GetParam().firstTwoRecords + userRecordBytes(ANN) + userRecordBytes(BOB);
    writeFileBytes(dir / "USERS.DAT", users);
    EXPECT_EQ(runLabels(state, dir.path, dir / "labels.txt", true, [] {}), 2);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"),
              expectedLabel(ANN, true) + expectedLabel(BOB, true));
}

INSTANTIATE_TEST_SUITE_P(
    Driver, FirstTwoRecords,
    testing::Values(FirstRecordsCase{"Zeros", std::string(2 * USER_RECORD_LENGTH, '\0')},
                    FirstRecordsCase{"AllBitsSet", std::string(2 * USER_RECORD_LENGTH, '\xff')},
                    FirstRecordsCase{"Users", userRecordBytes(LEE) + userRecordBytes(LEE)},
                    FirstRecordsCase{"NoUsers",
                                     userRecordBytes(NO_USER) + userRecordBytes(NO_USER)}),
    CaseName());

struct ShortFileCase {
    const char* name;
    std::string users;
};

class ShortUserFile : public testing::TestWithParam<ShortFileCase> {};

// The count byte of record 3's check field is byte 3171: a shorter file holds no user.
TEST_P(ShortUserFile, GivesAnEmptyLabelFileAndNoNotification) {
    TempDir dir;
    writeFileBytes(dir / "USERS.DAT", GetParam().users);
    writeFileBytes(dir / "labels.txt", "labels of an earlier run\r\n");
    CountedRun run = runCounting(dir.path, dir / "labels.txt", true);
    EXPECT_EQ(run.labels, 0);
    EXPECT_EQ(run.notifications, 0);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Driver, ShortUserFile,
    testing::Values(ShortFileCase{"Empty", ""},
                    ShortFileCase{"EndsBeforeRecordThree", std::string(3000, '\x05')},
                    ShortFileCase{"EndsJustBeforeTheCheckCount", std::string(3171, '\x05')},
                    ShortFileCase{"RecordThreeHoldsNoUser", usersDat({NO_USER, LEE})}),
    CaseName());

TEST(LabelRun, MissingUserFileIsCreatedEmptyAndGivesNoLabel) {
    TempDir dir;
    RunState state{};
    EXPECT_EQ(runLabels(state, dir.path, dir / "labels.txt", false, [] {}), 0);
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), "");
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), "");
}

TEST(LabelRun, ManyLabelsCrossBlocksIntact) {
    TempDir dir;
    RunState state{};
    std::string bytes(2 * USER_RECORD_LENGTH, '\0');
    std::string expected;
    for (int user = 0; user < 500; ++user) {
        UserFields fields{"Name " + std::to_string(user), "X", "Street " + std::to_string(user),
                          "Town", std::to_string(10000 + user) + "-1234"};
        bytes += userRecordBytes(fields);
        expected += expectedLabel(fields, true);
    }
    writeFileBytes(dir / "USERS.DAT", bytes);
    EXPECT_EQ(runLabels(state, dir.path, dir / "labels.txt", true, [] {}), 500);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), expected);
}

// The screen opens as a user file and refuses the first read, after the label file was
// created; the label file is left empty.
TEST(LabelRun, ScreenAsUserFileFailsAtTheFirstRead) {
    TempDir dir;
    RunState state{};
    writeFileBytes(dir / "labels.txt", "labels of an earlier run\r\n");
    std::optional<RunError> error =
        runErrorOf([&] { runLabels(state, "SCRN:", dir / "labels.txt", true, [] {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BAD_FILE_MODE) << describe(error);
    closeEveryOpenFile(state.stop.openFiles);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), "");
}

// A step after some labels ends the run; the stop's closing completes the label file.
TEST(LabelRun, StopAfterSomeLabelsKeepsThemComplete) {
    TempDir dir;
    RunState state{};
    std::string users = usersDat({LEE, ANN, BOB, LEE, ANN, BOB});
    writeFileBytes(dir / "USERS.DAT", users);
    int notifications = 0;
    std::optional<RunError> error = runErrorOf([&] {
        runLabels(state, dir.path, dir / "labels.txt", false, [&] {
            if (++notifications == 4) {
                raiseRunError(DEVICE_IO_ERROR, ErrorPlace::consoleColour);
            }
        });
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(isFileOpen(state.stop.openFiles, OpenFileKind::userFile));
    EXPECT_TRUE(isFileOpen(state.stop.openFiles, OpenFileKind::labelFile));
    closeEveryOpenFile(state.stop.openFiles);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"),
              expectedLabel(LEE, false) + expectedLabel(ANN, false) + expectedLabel(BOB, false) +
                  expectedLabel(LEE, false));
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), users);
}

// What a run holds stands in its own state: a run that another run's failure left with
// both files open shares nothing with a second run, and closing the first run's list
// completes the first run's label file alone.
TEST(LabelRun, EachRunHoldsItsFilesInItsOwnState) {
    TempDir dir;
    RunState failed{};
    RunState whole{};
    writeFileBytes(dir / "USERS.DAT", usersDat({LEE, ANN, NO_USER}));
    std::optional<RunError> error = runErrorOf([&] {
        runLabels(failed, dir.path, dir / "failed.txt", false,
                  [] { raiseRunError(DEVICE_IO_ERROR, ErrorPlace::consoleColour); });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(runLabels(whole, dir.path, dir / "whole.txt", false, [] {}), 2);

    EXPECT_FALSE(isFileOpen(whole.stop.openFiles, OpenFileKind::userFile));
    EXPECT_FALSE(isFileOpen(whole.stop.openFiles, OpenFileKind::labelFile));
    EXPECT_TRUE(failed.userFile.open);
    EXPECT_TRUE(failed.labelFile.open);
    EXPECT_EQ(failed.labelFile.waiting, expectedLabel(LEE, false).size());
    closeEveryOpenFile(failed.stop.openFiles);
    EXPECT_FALSE(failed.userFile.open);
    EXPECT_FALSE(failed.labelFile.open);
    EXPECT_EQ(readFileBytes(dir / "failed.txt"), expectedLabel(LEE, false));
    EXPECT_EQ(readFileBytes(dir / "whole.txt"),
              expectedLabel(LEE, false) + expectedLabel(ANN, false));
}

struct UncreatableCase {
    const char* name;
    std::string labelFileName; // "@" stands for the test's folder
    int code;
};

class UncreatableLabelFile : public testing::TestWithParam<UncreatableCase> {};

// The user file is opened first (and created where missing); no record is read.
TEST_P(UncreatableLabelFile, FailsAfterTheUserFileWasOpened) {
    TempDir dir;
    RunState state{};
    std::string name = expandFolder(GetParam().labelFileName, dir.path);
    int notifications = 0;
    std::optional<RunError> error =
        runErrorOf([&] { runLabels(state, dir.path, name, true, [&] { ++notifications; }); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, GetParam().code) << describe(error);
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(isFileOpen(state.stop.openFiles, OpenFileKind::userFile));
    EXPECT_FALSE(isFileOpen(state.stop.openFiles, OpenFileKind::labelFile));
    closeEveryOpenFile(state.stop.openFiles);
    EXPECT_FALSE(isFileOpen(state.stop.openFiles, OpenFileKind::userFile));
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), "");
}

INSTANTIATE_TEST_SUITE_P(Driver, UncreatableLabelFile,
                         testing::Values(UncreatableCase{"EmptyName", "", BAD_FILE_NAME_OR_NUMBER},
                                         UncreatableCase{"MissingDirectory", "@/none/labels.txt",
                                                         PATH_NOT_FOUND},
                                         UncreatableCase{"Directory", "@", PATH_FILE_ACCESS_ERROR},
                                         UncreatableCase{"Keyboard", "KYBD:", BAD_FILE_MODE}),
                         CaseName());

struct SameFileCase {
    const char* name;
    std::string labelFileName; // "@" stands for the test's folder
};

class LabelFileReachesUserFile : public testing::TestWithParam<SameFileCase> {};

// Whatever way the name reaches the open user file, the run stops before a byte of it is
// lost or written.
TEST_P(LabelFileReachesUserFile, FileAlreadyOpenAndUserFileUntouched) {
    TempDir dir;
    RunState state{};
    std::string users = usersDat({LEE, ANN, NO_USER});
    writeFileBytes(dir / "USERS.DAT", users);
    ASSERT_EQ(link((dir / "USERS.DAT").c_str(), (dir / "hard.lnk").c_str()), 0);
    ASSERT_EQ(symlink((dir / "USERS.DAT").c_str(), (dir / "soft.lnk").c_str()), 0);
    ASSERT_EQ(symlink(dir.path.c_str(), (dir / "folder.lnk").c_str()), 0);
    std::string name = expandFolder(GetParam().labelFileName, dir.path);

    std::optional<RunError> error =
        runErrorOf([&] { runLabels(state, dir.path, name, true, [] {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, FILE_ALREADY_OPEN) << describe(error);
    EXPECT_EQ(error->place, ErrorPlace::labelFileAlreadyOpen);
    EXPECT_FALSE(isFileOpen(state.stop.openFiles, OpenFileKind::labelFile));
    closeEveryOpenFile(state.stop.openFiles);
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), users);
}

INSTANTIATE_TEST_SUITE_P(Driver, LabelFileReachesUserFile,
                         testing::Values(SameFileCase{"SameSpelling", "@\\users.dat"},
                                         SameFileCase{"OtherCaseAndSeparator", "@/USERS.DAT"},
                                         SameFileCase{"WithDriveLetter", "C:@\\Users.Dat"},
                                         SameFileCase{"ThroughDotParts", "@/./sub/../USERS.DAT"},
                                         SameFileCase{"HardLink", "@/hard.lnk"},
                                         SameFileCase{"SymbolicLink", "@/soft.lnk"},
                                         SameFileCase{"ThroughLinkedFolder",
                                                      "@/folder.lnk/USERS.DAT"}),
                         CaseName());

// Faults the host cannot make, through the program built with the fault-injecting file
// layer: after a failed block write that reached the file in part, the stop writes only
// the bytes that did not reach it.
struct InjectedCase {
    const char* name;
    std::string fault;
    std::string message;
    std::size_t fileSize;
};

class InjectedWriteFault : public testing::TestWithParam<InjectedCase> {};

TEST_P(InjectedWriteFault, LabelFileHoldsEveryByteOnce) {
    ASSERT_TRUE(fileExists(TAGSMITH_FAULT_BINARY)) << "build tagsmith_fault first";
    const InjectedCase& injected = GetParam();
    TempDir dir;
    std::vector<UserFields> users(30, LEE);
    std::string bytes(2 * USER_RECORD_LENGTH, '\0');
    for (const UserFields& fields : users) {
        bytes += userRecordBytes(fields);
    }
    writeFileBytes(dir / "USERS.DAT", bytes);
    std::string answers = dir.path + "\r\n" + dir.path + "/labels.txt\r\nn\r\n";

    ProgramOptions options;
    options.environment = {"TAGSMITH_FAULT=" + injected.fault};
    ProgramRun run = runProgram(TAGSMITH_FAULT_BINARY, answers, options);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("\r\n" + injected.message + " in module TAGSMITH at address 1F4E:"),
              std::string::npos)
        << run.output;
    std::string expected;
    for (const UserFields& fields : users) {
        expected += expectedLabel(fields, false);
    }
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), expected.substr(0, injected.fileSize));
    EXPECT_EQ(readFileBytes(dir / "USERS.DAT"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Driver, InjectedWriteFault,
    testing::Values(
        // The second block fails after 100 bytes: the stop writes its other 412.
        InjectedCase{"DeviceErrorInABlock", "write:2:EIO:100", "Device I/O error", 1024},
        InjectedCase{"WriteRefusedInABlock", "write:1:EINVAL:0", "Path/File access error", 512},
        // A full medium closes the file at once with what fitted.
        InjectedCase{"DiskFullInABlock", "write:2:ENOSPC:100", "Disk full", 612},
        // At the close the file is closed whatever the last write did.
        InjectedCase{"DeviceErrorAtTheLastWrite", "write:4:EIO:10", "Device I/O error",
                     3 * 512 + 10},
        InjectedCase{"MediumTypeAtTheClose", "close:2:EMEDIUMTYPE", "Disk-media error", 30 * 55}),
    CaseName());

} // namespace

namespace {

// A SIGTERM that came while the dots were printed: printing goes on without acting on it;
// the label loop ends the run by it after the first dot, with that label in the file once
// the stop closed it.
TEST(LabelRunSignals, ATerminationIsActedOnAfterTheDotNotWhilePrinting) {
    TempDir dir;
    writeFileBytes(dir / "USERS.DAT", usersDat({LEE, ANN, BOB, NO_USER}));
    std::string dotsPath = dir / "dots";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installSignalHandling();
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            _exit(2);
        }
        RunState state{};
        state.console = makeTestConsole(80, 25, false, pipeEnds[1], pipeEnds[0]);
        int dots = 0;
        runLabels(state, dir.path, dir / "labels.txt", true, [&] {
            raise(SIGTERM);
            printItem(state.console, ".");
            printLine(state.console, "printing acts on no signal");
            ++dots;
            writeFileBytes(dotsPath, std::to_string(dots));
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string outcome = WIFSIGNALED(status) ? "ended by " + std::to_string(WTERMSIG(status)) +
                                                    " after " + readFileBytes(dotsPath) + " dot(s)"
                                              : std::string("not ended");
    EXPECT_EQ(outcome, "ended by " + std::to_string(SIGTERM) + " after 1 dot(s)");
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), expectedLabel(LEE, true));
}

} // namespace
