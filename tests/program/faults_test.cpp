// Every failure of the user file and the label file, made while the whole program runs with
// redirected streams: the exact report line, exit code 0, USERS.DAT unchanged, and the
// label file holding exactly what was handed to it before the failure. Real faults wherever
// the host can make them (mounts in a private mount namespace, an unprivileged user,
// limits, special files, the answers themselves); the rest through the program whose
// lowest file layer fails on request.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "failure/error_place.hpp"
#include "support/as_nobody.hpp"
#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/named_case.hpp"
#include "support/private_mounts.hpp"
#include "support/run_program.hpp"
#include "support/sample_users.hpp"
#include "support/temp_dir.hpp"
#include "support/transcript.hpp"
#include "support/users_dat.hpp"

namespace {

using transcript::answers;
using transcript::dialogueUpToRun;
using transcript::dots;
using transcript::reportLine;

// The test runs answer "n" to the +4 question, so the expected labels must be built without it
// too. Change this together with the "n" in the tests' answers, or program and expectation part
// ways.
constexpr bool CUT_ZIP = false;
// Measured from the expected label instead of written as a number, so it follows LEE and the label
// layout. It is set at start-up and must stay above the row tables: their initialisers call
// labels(), which would still read zero here if this definition came after them.
const std::size_t LABEL_SIZE = expectedLabel(LEE, CUT_ZIP).size(); // 55 bytes
// Negative, so it cannot be mistaken for a count of users.
constexpr int NO_USERS_DAT = -1;
// Both marks are negative because zero is a real size: many rows expect a label file that was
// created but holds nothing.
constexpr long NO_LABEL_FILE = -1; // the label file must not exist
constexpr long NOT_A_FILE = -2;    // the label file is a device: nothing to read back

// Rows give sizes in whole labels where the failure falls between two of them: labels(2) is 110
// bytes. The cast keeps the result signed, like the marks above that share its field.
long labels(long count) {
    return count * static_cast<long>(LABEL_SIZE);
}

// How a row's fault is made. Real wherever the host can make it; `injected` runs the
// program whose file layer fails the call named by the row's injection.
enum class Fault {
    // The directory or the label-file answer alone brings the failure about, as "PIPE:" or
    // "/dev/full" do, so prepare has nothing to set up.
    inTheAnswers,
    // This value by itself changes nothing: SetUp picks the fault-injecting program by the row's
    // injection being non-empty. That is why a row of another kind, such as
    // nobodyUserFileReadOnly, can carry an injection as well.
    injected,
    directoryPartIsAFile,         // "plain" is a file
    symbolicLinkLoop,             // "loop" is a symbolic link to itself
    userFileIsALinkLoop,          // data/USERS.DAT is a symbolic link to itself
    userFileIsADirectory,         // data/USERS.DAT is a folder
    userFileIsASocket,            // data/USERS.DAT is a listening place of a local socket
    userFileIsAFifo,              // data/USERS.DAT is a named pipe: it cannot be positioned
    labelFileIsASocket,           // labels.txt is a socket
    // Linux refuses to open a running program's file for writing with ETXTBSY, which the program
    // is expected to report as "Permission denied".
    labelFileIsTheRunningProgram, // the label file is the program that runs (text busy)
    labelFileIsAHardLink,         // data/link.dat is another name of data/USERS.DAT
    labelFileIsASymbolicLink,     // sym.dat points to data/USERS.DAT
    labelFileIsADirectory,        // labels.txt is a folder
    deletedWorkingDirectory,      // the program starts in a folder that was then removed
    // Descriptors 0 to 2 are the standard streams and the user file takes number 3, so under a
    // limit of four the next open has no number left.
    descriptorLimit,              // four descriptors: the label file finds none left
    fileSizeLimit,                // files may not grow past 1000 bytes
    nobodyUserFileClosed,         // as nobody; USERS.DAT mode 000
    nobodyUserFileWriteOnly,      // as nobody; USERS.DAT mode 222; labels into out (777)
    nobodyUserFileReadOnly,       // as nobody; USERS.DAT mode 444 (plus the row's injection)
    nobodyUserFolderReadOnly,     // as nobody; data mode 555, no USERS.DAT
    nobodyLabelFileReadOnly,      // as nobody; out/labels.txt mode 444
    nobodyLabelFolderReadOnly,    // as nobody; out mode 555
    readOnlyUserFolder,           // data mounted read-only, no USERS.DAT
    readOnlyLabelFolder,          // out mounted read-only
    noInodesInUserFolder,         // data a tmpfs with no inode left, no USERS.DAT
    noInodesInLabelFolder,        // out a tmpfs with no inode left
    fullLabelFolder,              // out a tmpfs of 4 KiB, already full
};

// One failure and all that must be seen of it: how it is made, the answers given, the report, the
// dots before it and the label file left behind. The defaults describe a run over three users that
// fails while opening USERS.DAT and creates no label file, so a row that fails later has to name
// its place, its dots and its label bytes itself.
struct FaultRow {
    std::string name;
    Fault fault = Fault::inTheAnswers;
    // Written as CALL:N:ERRNO[:BYTES]. N counts calls of that one kind over the whole run, so in
    // the rows "open:1" hits the user file and "open:2" the label file, or the creation of
    // USERS.DAT when there was none. "write:1:EIO:100" lets 100 bytes through before it fails.
    std::string injection; // TAGSMITH_FAULT for the fault-injecting program
    // An answer as typed at the prompt, with DOS separators. It goes through expandFolder just as
    // labelFile does, so "@" works here too, as in "@\\data".
    std::string directory = "data";
    std::string labelFile = "labels.txt"; // "@" stands for the test folder's DOS name
    // The count also sets how many labels the kept bytes are compared with. Twenty users matter
    // where a block write is wanted: nine labels are 495 bytes, and the tenth passes 512.
    int users = 3;                        // users in data/USERS.DAT; NO_USERS_DAT: no file
    // Has no useful default, because the report is compared whole: a row that leaves it out cannot
    // match a named error.
    std::string message;
    // Its numeric value is part of the expected report line, so two failures with the same message
    // are still told apart by where they happened.
    ErrorPlace place = ErrorPlace::userFileOpen;
    // Dots count labels handed over, not bytes on the disk. When the write at the close fails,
    // three dots stand beside an empty file, because three labels, 165 bytes, had been waiting for
    // the first write.
    long dotsShown = 0;
    // The host's spelling of the place, with forward slashes, while labelFile is the DOS answer:
    // "out\\labels.txt" there is "out/labels.txt" here. It differs altogether when the file has to
    // be copied out of a mount first.
    std::string labelPath = "labels.txt"; // where the label file lands, in the test folder
    // The default demands that no label file exists. A row whose label name is already taken by a
    // folder, a link or a former file must therefore say NOT_A_FILE, or the test would take that
    // for a file the program created.
    long labelBytes = NO_LABEL_FILE;      // its size; its bytes are the labels' first ones
};

// Tells which faults need another user or a mount, so that SetUp can skip them for an ordinary
// user. A new fault of that kind has to be listed here: the default answers false, and the row
// would then fail where it should be skipped.
bool needsRoot(Fault fault) {
    switch (fault) {
    case Fault::nobodyUserFileClosed:
    case Fault::nobodyUserFileWriteOnly:
    case Fault::nobodyUserFileReadOnly:
    case Fault::nobodyUserFolderReadOnly:
    case Fault::nobodyLabelFileReadOnly:
    case Fault::nobodyLabelFolderReadOnly:
    case Fault::readOnlyUserFolder:
    case Fault::readOnlyLabelFolder:
    case Fault::noInodesInUserFolder:
    case Fault::noInodesInLabelFolder:
    case Fault::fullLabelFolder:
        return true;
    default:
        return false;
    }
}

// These faults are listed in needsRoot as well, and both lists have to be kept in step. Root alone
// is not enough for them, since a container may refuse a new mount namespace even to root.
bool needsPrivateMounts(Fault fault) {
    switch (fault) {
    case Fault::readOnlyUserFolder:
    case Fault::readOnlyLabelFolder:
    case Fault::noInodesInUserFolder:
    case Fault::noInodesInLabelFolder:
    case Fault::fullLabelFolder:
        return true;
    default:
        return false;
    }
}

// The program with at most `limit` descriptors, none of the test's left open.
std::vector<std::string> withDescriptorLimit(int limit) {
    // The program's path follows this prefix and becomes $0 of the bash command, which exec then
    // turns into the program. Closing what was inherited matters as much as the limit: a leftover
    // descriptor 3 would leave the user file itself without a number, and the failure would come
    // one open too early. The eval is needed because a redirection takes its descriptor number
    // only as literal digits, and bash accepts numbers of more than one digit there.
    return {"bash", "-c",
            "for fd in $(ls /proc/$$/fd); do [ $fd -gt 2 ] && eval \"exec $fd>&-\"; done; "
            "ulimit -n " +
                std::to_string(limit) + " && exec \"$0\""};
}

// Leaves a socket's name in the file system. Opening such a name with open() fails with ENXIO on
// Linux, which is the failure the socket rows are after. It returns void because the ASSERT macros
// leave the function with a plain return.
void makeSocketFile(const std::string& path) {
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    // Zeroed first, since the copy below adds no terminating null of its own.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to keep one byte for the terminating null. With the 108 bytes Linux gives
    // sun_path, a path may have at most 107 characters, so the temporary folder's name must stay
    // short.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(listening); // the name stays behind, with no one listening
}

// SetUp builds the folder, chooses the program and lets prepare put the fault in place; the test
// body then only runs the program and compares. What passes between them are the members below, so
// whatever a fault changes about the run has to end up in options, binary, usersBefore or
// untouched.
struct FaultRun : testing::TestWithParam<FaultRow> {
    TempDir folder;
    ProgramOptions options;
    // The program to start. It may change twice on the way: first by the injection, then when a
    // fault needs a copy of it in the test folder.
    std::string binary;
    // Empty when the row has no USERS.DAT or when replaceUserFile put something else in its place;
    // the comparison after the run is then left out.
    std::optional<std::string> usersBefore;       // USERS.DAT as written, when it is a file
    // The key is a path relative to the test folder, the value the bytes expected there after the
    // run.
    std::map<std::string, std::string> untouched; // further files that must stay as they are

    // The order counts. The folders and USERS.DAT have to exist before prepare links, replaces or
    // locks them, and the program has to be chosen before prepare copies it. GoogleTest does not
    // run the test body after a skip or a fatal failure in here, so a fault that could not be made
    // is never judged as if it had been.
    void SetUp() override {
        const FaultRow& row = GetParam();
        // Judged by the effective user, as that is what decides about mounts and changing the
        // user.
        if (needsRoot(row.fault) && geteuid() != 0) {
            GTEST_SKIP() << "needs root for another user or a mount";
        }
        // Asked only after the check for root, so that an ordinary user gets the plainer reason
        // for the skip.
        if (needsPrivateMounts(row.fault) && !privateMountsWork()) {
            GTEST_SKIP() << "unshare of a mount namespace is refused here";
        }
        // Unprivileged runs must reach their folders.
        ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
        // Both folders exist in each row, whether or not its answers name them, so that a "Path
        // not found" can come only from the part of the path the row is about.
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
        if (row.users != NO_USERS_DAT) {
            writeManyUsers(folder / "data/USERS.DAT", LEE, row.users);
            // Read back from the disk before the run, which makes the later check one of bytes and
            // independent of how the records were built.
            usersBefore = readFileBytes(folder / "data/USERS.DAT");
        }
        options.workDir = folder.path;
        // The ordinary program is used wherever the host makes the fault, so those rows exercise
        // the real lowest file layer. Only a row with an injection swaps it for the program that
        // reads TAGSMITH_FAULT.
        binary = row.injection.empty() ? TAGSMITH_BINARY : TAGSMITH_FAULT_BINARY;
        if (!row.injection.empty()) {
            options.environment = {"TAGSMITH_FAULT=" + row.injection};
        }
        // Has to stay last: several faults copy the program in binary or change the mode of the
        // files made above.
        prepare(row.fault);
    }

    // Nobody may not reach the build tree: the program runs from a copy in the folder.
    void asNobody() {
        // Overwrites the whole prefix, so a fault that runs as nobody cannot also set a prefix of
        // its own. Only the started program changes user; the test stays root and can still read
        // files afterwards whose modes shut nobody out.
        NobodyStart start = startAsNobody(folder.path, binary);
        options.prefix = start.prefix;
        binary = start.program;
    }

    // Frees the name USERS.DAT for something that is not a plain file. The saved bytes are dropped
    // with it, because the check after the run would otherwise try to read the replacement, and
    // opening a named pipe for reading can wait for a writer that never comes.
    void replaceUserFile() {
        ASSERT_EQ(unlink((folder / "data/USERS.DAT").c_str()), 0);
        usersBefore.reset();
    }

    // Makes the one fault of the row, either by changing the folder now or by setting a prefix
    // that changes the surroundings just before the program starts. The switch has no default, so
    // the compiler can warn about a fault added to the list but not handled here.
    void prepare(Fault fault) {
        namespace fs = std::filesystem;
        const std::string users = folder / "data/USERS.DAT";
        switch (fault) {
        case Fault::inTheAnswers:
        case Fault::injected:
            break;
        case Fault::directoryPartIsAFile:
            // Looking for USERS.DAT or labels.txt below a plain file fails with ENOTDIR, which is
            // reported like a folder that is missing.
            writeFileBytes(folder / "plain", "not a folder");
            break;
        case Fault::symbolicLinkLoop:
            // The target of a relative link is looked up from the link's own folder, so "loop"
            // leads back to itself and the host gives up with ELOOP. One row uses it as a folder,
            // another as the label file itself, and the two expect different messages.
            fs::create_symlink("loop", folder / "loop");
            break;
        case Fault::userFileIsALinkLoop:
            replaceUserFile();
            // The target is the bare name for the same reason: seen from data, "data/USERS.DAT"
            // would lead to data/data/USERS.DAT, a missing file and not a loop.
            fs::create_symlink("USERS.DAT", users);
            break;
        case Fault::userFileIsADirectory:
            replaceUserFile();
            fs::create_directory(users);
            break;
        case Fault::userFileIsASocket:
            replaceUserFile();
            makeSocketFile(users);
            break;
        case Fault::userFileIsAFifo:
            replaceUserFile();
            // A pipe can be opened but not read at a position: pread fails with ESPIPE. The row
            // therefore expects the failure at the first record, when the label file has already
            // been created and is still empty.
            ASSERT_EQ(mkfifo(users.c_str(), 0644), 0);
            break;
        case Fault::labelFileIsASocket:
            makeSocketFile(folder / "labels.txt");
            break;
        case Fault::labelFileIsTheRunningProgram:
            // A copy is used so that the label file can be named by a simple answer inside the
            // test folder, and so that a program that did overwrite it would not harm the one in
            // the build tree.
            fs::copy_file(binary, folder / "running");
            // The copy itself has to be the program that runs; if the original ran instead, the
            // copy would be an ordinary file and could be overwritten.
            binary = folder / "running";
            untouched["running"] = readFileBytes(binary);
            break;
        case Fault::labelFileIsAHardLink:
            // Both names share one device and inode number, while nothing in the spelling links
            // them. Only a comparison of the files' identity can find this, and the check of
            // usersBefore shows whether the user file was emptied before it was found.
            fs::create_hard_link(users, folder / "data/link.dat");
            break;
        case Fault::labelFileIsASymbolicLink:
            // The target is relative to the test folder, where the link lies. Opening the link
            // reaches the user file itself, so this too has to be recognised by the file and not
            // by its name.
            fs::create_symlink("data/USERS.DAT", folder / "sym.dat");
            break;
        case Fault::labelFileIsADirectory:
            fs::create_directory(folder / "labels.txt");
            break;
        case Fault::deletedWorkingDirectory:
            // The shell steps into the folder and removes it from inside, so the program starts
            // with a working directory that no longer has a path. For the user-file row the
            // relative answer fails at once; the label row gives the data folder as an absolute
            // path, which lets the user file open and moves the failure on to the label name.
            options.prefix = underShell("mkdir gone && cd gone && rmdir ../gone &&");
            break;
        case Fault::descriptorLimit:
            options.prefix = withDescriptorLimit(4);
            break;
        case Fault::fileSizeLimit:
            // Linux shortens the write that crosses the limit and refuses the next one with EFBIG.
            // It also sends SIGXFSZ, which would end a program that does not ignore or handle it,
            // so the row checks that as well through the exit code.
            options.prefix = {"prlimit", "--fsize=1000", "--"};
            break;
        case Fault::nobodyUserFileClosed:
            // These modes mean something only for an unprivileged user, since root may open a file
            // whatever its mode says.
            ASSERT_EQ(chmod(users.c_str(), 0000), 0);
            asNobody();
            break;
        case Fault::nobodyUserFileWriteOnly:
            ASSERT_EQ(chmod(users.c_str(), 0222), 0);
            // Opened up so that nobody can create the label file; otherwise the run would stop
            // there and never reach the read that is meant to fail.
            ASSERT_EQ(chmod((folder / "out").c_str(), 0777), 0);
            asNobody();
            break;
        case Fault::nobodyUserFileReadOnly:
            // The rows with this fault each add an injection on the third open, so the permissions
            // deal with the earlier attempts and the injection decides the last one.
            ASSERT_EQ(chmod(users.c_str(), 0444), 0);
            asNobody();
            break;
        case Fault::nobodyUserFolderReadOnly:
            ASSERT_EQ(chmod((folder / "data").c_str(), 0555), 0);
            asNobody();
            break;
        case Fault::nobodyLabelFileReadOnly:
            // The folder is writable for everyone, so the refusal can come only from the mode of
            // the file in it.
            ASSERT_EQ(chmod((folder / "out").c_str(), 0777), 0);
            writeFileBytes(folder / "out/labels.txt", "former labels\r\n");
            ASSERT_EQ(chmod((folder / "out/labels.txt").c_str(), 0444), 0);
            // Shows that a refused creation has not emptied the former label file.
            untouched["out/labels.txt"] = "former labels\r\n";
            asNobody();
            break;
        case Fault::nobodyLabelFolderReadOnly:
            ASSERT_EQ(chmod((folder / "out").c_str(), 0555), 0);
            asNobody();
            break;
        case Fault::readOnlyUserFolder:
            // The folder is first bound onto itself because only a mount point can be remounted
            // read-only. The private namespace keeps this from the rest of the system. Creating a
            // file there fails with EROFS, which the rows expect as "Path/File access error" for
            // the user file but as "Permission denied" for the label file.
            options.prefix = inPrivateMounts("mount --bind data data && "
                                             "mount -o remount,bind,ro data");
            break;
        case Fault::readOnlyLabelFolder:
            options.prefix = inPrivateMounts("mount --bind out out && "
                                             "mount -o remount,bind,ro out");
            break;
        case Fault::noInodesInUserFolder:
            // The tmpfs needs its single inode for its own top folder, so no file can be created
            // in it and the host answers ENOSPC although there is room for data.
            options.prefix = inPrivateMounts("mount -t tmpfs -o nr_inodes=1 tmpfs data");
            break;
        case Fault::noInodesInLabelFolder:
            options.prefix = inPrivateMounts("mount -t tmpfs -o nr_inodes=1 tmpfs out");
            break;
        // The fill takes all 4096 bytes, yet the empty label file can still be created, as that
        // needs an inode and no data block. The 165 bytes of three labels are less than a block,
        // so the lack of room shows only at the close.
        case Fault::fullLabelFolder:
            // What the program left in the tmpfs is copied out before the mount goes.
            options.prefix = inPrivateMounts(
                "mount -t tmpfs -o size=4k tmpfs out && head -c 4096 /dev/zero > out/fill",
                "cp out/labels.txt kept.txt;");
            break;
        }
    }
};

// Runs the whole program once for each row and checks four things: the exact output, USERS.DAT,
// the other files that must stay, and the label file.
TEST_P(FaultRun, ReportsTheFailureAndKeepsWhatWasWritten) {
    const FaultRow& row = GetParam();
    // The folder's name is known only at run time, so the rows write "@" and it is filled in here,
    // before the answers and the expected dialogue are both built from the same text.
    const std::string folderName = dosFormOf(folder.path);
    const std::string directory = expandFolder(row.directory, folderName);
    const std::string labelFile = expandFolder(row.labelFile, folderName);

    ProgramRun run = runProgram(binary, answers(directory, labelFile, "n"), options);

    // A reported failure still ends with code 0, so this line tells a report from a crash; the
    // signal number is shown for the latter.
    EXPECT_EQ(run.exitCode, 0) << "signal " << run.signalNumber;
    // Compared as a whole, so a further report after the first, a missing dot or any stray text
    // fails the row.
    EXPECT_EQ(run.output, dialogueUpToRun(directory, labelFile, "n") + dots(row.dotsShown) +
                              reportLine(row.message, static_cast<std::uint16_t>(row.place)));
    if (usersBefore) {
        EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), *usersBefore) << "USERS.DAT changed";
    }
    for (const auto& [name, bytes] : untouched) {
        EXPECT_EQ(readFileBytes(folder / name), bytes) << name << " changed";
    }
    // The two marks have to be sorted out before any size comparison. Rows without a USERS.DAT end
    // here as well, so their negative count of users is not used to build labels below.
    if (row.labelBytes == NO_LABEL_FILE) {
        EXPECT_FALSE(fileExists(folder / row.labelPath)) << "a label file was created";
    } else if (row.labelBytes != NOT_A_FILE) {
        ASSERT_TRUE(fileExists(folder / row.labelPath)) << "no label file";
        std::string kept = readFileBytes(folder / row.labelPath);
        std::string all = repeatedLabels(LEE, CUT_ZIP, row.users);
        // Needed beside the next check, which looks only at as many bytes as the file has and
        // would be content with a file that is too short.
        EXPECT_EQ(kept.size(), static_cast<std::size_t>(row.labelBytes));
        // If the file is longer than all the labels, substr returns just the labels and the
        // comparison fails, so extra bytes are noticed too.
        EXPECT_EQ(kept, all.substr(0, kept.size())) << "not the labels' first bytes";
    }
}

// The rows name only what differs from the defaults of a row; g++ 12 still warns about
// the members that designated initializers leave to those defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The user file: its name, its devices, its opening, its records, its close.
const FaultRow USER_FILE_ROWS[] = {
    {.name = "user_name_with_semicolon",
     .directory = "da;ta",
     .message = "Bad file name",
     .place = ErrorPlace::userFileName},
    {.name = "user_name_with_bar",
     .directory = "a|b",
     .message = "Bad file name",
     .place = ErrorPlace::userFileName},
    {.name = "user_name_three_dots",
     .directory = "...",
     .message = "Bad file name",
     .place = ErrorPlace::userFileName},
    {.name = "user_name_climbs_above_root",
     .directory = "\\..",
     .message = "Bad file name",
     .place = ErrorPlace::userFileName},
    {.name = "user_name_past_129_characters",
     .directory = "\\" + std::string(120, 'x'),
     .message = "Bad file name",
     .place = ErrorPlace::userFileName},
    {.name = "user_name_too_long_for_the_host",
     .fault = Fault::injected,
     .injection = "open:1:ENAMETOOLONG",
     .message = "Bad file name"},
    {.name = "user_device_pipe",
     .directory = "PIPE:",
     .message = "Device unavailable",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_pipe_small_letters",
     .directory = "pipe:",
     .message = "Device unavailable",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_keyboard",
     .directory = "KYBD:",
     .message = "Bad file mode",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_console",
     .directory = "CONS:",
     .message = "Bad file mode",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_serial",
     .directory = "COM1:",
     .message = "Bad file mode",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_printer",
     .directory = "lpt2:",
     .message = "Bad file mode",
     .place = ErrorPlace::userFileDevice},
    {.name = "user_device_screen_refuses_its_first_record",
     .directory = "SCRN:",
     .message = "Bad file mode",
     .place = ErrorPlace::userFileScreenRead,
     .labelBytes = 0},
    {.name = "user_drive_that_does_not_exist",
     .directory = "D:data",
     .message = "Device unavailable",
     .place = ErrorPlace::userFileName},
    {.name = "user_working_directory_deleted",
     .fault = Fault::deletedWorkingDirectory,
     .message = "Device unavailable",
     .place = ErrorPlace::userFileName},
    {.name = "user_folder_missing", .directory = "nowhere", .message = "Path not found"},
    {.name = "user_folder_part_is_a_file",
     .fault = Fault::directoryPartIsAFile,
     .directory = "plain",
     .message = "Path not found"},
    {.name = "user_folder_part_is_a_link_loop",
     .fault = Fault::symbolicLinkLoop,
     .directory = "loop",
     .message = "Path not found"},
    {.name = "user_file_is_a_link_loop",
     .fault = Fault::userFileIsALinkLoop,
     .message = "Path/File access error"},
    {.name = "user_file_is_a_folder",
     .fault = Fault::userFileIsADirectory,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileNotAFile},
    {.name = "user_file_is_a_socket",
     .fault = Fault::userFileIsASocket,
     .message = "Path/File access error"},
    {.name = "user_file_refused_every_access",
     .fault = Fault::nobodyUserFileClosed,
     .message = "Path/File access error"},
    {.name = "user_file_last_access_refused_by_a_lock",
     .fault = Fault::nobodyUserFileReadOnly,
     .injection = "open:3:EAGAIN",
     .message = "Permission denied"},
    {.name = "user_file_last_access_refused_by_a_lock_table",
     .fault = Fault::nobodyUserFileReadOnly,
     .injection = "open:3:ENOLCK",
     .message = "Permission denied"},
    {.name = "user_file_last_access_not_permitted",
     .fault = Fault::nobodyUserFileReadOnly,
     .injection = "open:3:EPERM",
     .message = "Path/File access error"},
    {.name = "user_file_cannot_be_created_as_nobody",
     .fault = Fault::nobodyUserFolderReadOnly,
     .users = NO_USERS_DAT,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_cannot_be_created_read_only_mount",
     .fault = Fault::readOnlyUserFolder,
     .users = NO_USERS_DAT,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_cannot_be_created_no_inode_left",
     .fault = Fault::noInodesInUserFolder,
     .users = NO_USERS_DAT,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_create_over_quota",
     .fault = Fault::injected,
     .injection = "open:2:EDQUOT",
     .users = NO_USERS_DAT,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_create_not_ready",
     .fault = Fault::injected,
     .injection = "open:2:ENOMEDIUM",
     .users = NO_USERS_DAT,
     .message = "Disk not ready",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_create_too_big",
     .fault = Fault::injected,
     .injection = "open:2:EFBIG",
     .users = NO_USERS_DAT,
     .message = "Path/File access error",
     .place = ErrorPlace::userFileCreate},
    {.name = "user_file_no_descriptor_left",
     .fault = Fault::injected,
     .injection = "open:1:EMFILE",
     .message = "Path/File access error"},
    {.name = "user_file_no_descriptor_left_in_the_system",
     .fault = Fault::injected,
     .injection = "open:1:ENFILE",
     .message = "Path/File access error"},
    {.name = "user_file_open_not_ready",
     .fault = Fault::injected,
     .injection = "open:1:ENOMEDIUM",
     .message = "Disk not ready"},
    {.name = "user_file_open_unknown_medium",
     .fault = Fault::injected,
     .injection = "open:1:EMEDIUMTYPE",
     .message = "Disk-media error"},
    {.name = "user_file_open_device_error",
     .fault = Fault::injected,
     .injection = "open:1:EIO",
     .message = "Device I/O error"},
    {.name = "user_file_identity_device_error",
     .fault = Fault::injected,
     .injection = "identity:1:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::userFileNotAFile},
    {.name = "user_file_cannot_be_positioned",
     .fault = Fault::userFileIsAFifo,
     .message = "Bad record number",
     .place = ErrorPlace::userFileRead,
     .labelBytes = 0},
    {.name = "user_file_position_invalid",
     .fault = Fault::injected,
     .injection = "read:2:EINVAL",
     .message = "Bad record number",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 1,
     .labelBytes = labels(1)},
    {.name = "user_file_position_overflow",
     .fault = Fault::injected,
     .injection = "read:2:EOVERFLOW",
     .message = "Bad record number",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 1,
     .labelBytes = labels(1)},
    {.name = "user_file_write_only_cannot_be_read",
     .fault = Fault::nobodyUserFileWriteOnly,
     .labelFile = "out\\labels.txt",
     .message = "Path/File access error",
     .place = ErrorPlace::userFileRead,
     .labelPath = "out/labels.txt",
     .labelBytes = 0},
    {.name = "user_file_read_locked",
     .fault = Fault::injected,
     .injection = "read:2:EAGAIN",
     .message = "Permission denied",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 1,
     .labelBytes = labels(1)},
    {.name = "user_file_read_no_lock_left",
     .fault = Fault::injected,
     .injection = "read:3:ENOLCK",
     .message = "Permission denied",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 2,
     .labelBytes = labels(2)},
    {.name = "user_file_read_text_busy",
     .fault = Fault::injected,
     .injection = "read:1:ETXTBSY",
     .message = "Permission denied",
     .place = ErrorPlace::userFileRead,
     .labelBytes = 0},
    {.name = "user_file_read_not_ready",
     .fault = Fault::injected,
     .injection = "read:2:ENOMEDIUM",
     .message = "Disk not ready",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 1,
     .labelBytes = labels(1)},
    {.name = "user_file_read_unknown_medium",
     .fault = Fault::injected,
     .injection = "read:2:EMEDIUMTYPE",
     .message = "Disk-media error",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 1,
     .labelBytes = labels(1)},
    {.name = "user_file_read_device_error",
     .fault = Fault::injected,
     .injection = "read:3:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 2,
     .labelBytes = labels(2)},
    {.name = "user_file_close_locked",
     .fault = Fault::injected,
     .injection = "close:1:ENOLCK",
     .message = "Permission denied",
     .place = ErrorPlace::userFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
    {.name = "user_file_close_refused",
     .fault = Fault::injected,
     .injection = "close:1:EACCES",
     .message = "Path/File access error",
     .place = ErrorPlace::userFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
    {.name = "user_file_close_not_ready",
     .fault = Fault::injected,
     .injection = "close:1:ENOMEDIUM",
     .message = "Disk not ready",
     .place = ErrorPlace::userFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
    // The stop closes the user file after the label file failed; its own failure then is
    // not reported again.
    {.name = "user_file_close_fails_again_in_the_stop",
     .fault = Fault::injected,
     .injection = "close:1:EIO",
     .labelFile = "nowhere\\labels.txt",
     .message = "Path not found",
     .place = ErrorPlace::labelFileCreate},
    {.name = "user_file_close_device_error",
     .fault = Fault::injected,
     .injection = "close:1:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::userFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
};

// The label file: its name, its devices, its creation, its blocks, its close. The user
// file holds three users unless the row says otherwise; twenty users make a block write
// during the tenth label.
const FaultRow LABEL_FILE_ROWS[] = {
    {.name = "label_name_empty",
     .labelFile = "",
     .message = "Bad file name or number",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_with_wildcard",
     .labelFile = "lab*.txt",
     .message = "Bad file name",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_with_less_than",
     .labelFile = "<labels.txt",
     .message = "Bad file name",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_two_dots",
     .labelFile = "labels.old.txt",
     .message = "Bad file name",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_climbs_above_root",
     .labelFile = "C:\\..\\labels.txt",
     .message = "Bad file name",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_past_129_characters",
     .labelFile = "\\" + std::string(130, 'x'),
     .message = "Bad file name",
     .place = ErrorPlace::labelFileName},
    {.name = "label_name_too_long_for_the_host",
     .fault = Fault::injected,
     .injection = "open:2:ENAMETOOLONG",
     .message = "Bad file name",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_device_pipe",
     .labelFile = "PIPE:",
     .message = "Device unavailable",
     .place = ErrorPlace::labelFileName},
    {.name = "label_device_keyboard",
     .labelFile = "KYBD:",
     .message = "Bad file mode",
     .place = ErrorPlace::labelFileName},
    {.name = "label_device_screen",
     .labelFile = "scrn:",
     .message = "Bad file mode",
     .place = ErrorPlace::labelFileName},
    {.name = "label_device_console",
     .labelFile = "CONS:",
     .message = "Bad file mode",
     .place = ErrorPlace::labelFileName},
    {.name = "label_device_serial",
     .labelFile = "COM2:",
     .message = "Device unavailable",
     .place = ErrorPlace::labelFileName},
    {.name = "label_device_printer",
     .labelFile = "LPT3:",
     .message = "Device unavailable",
     .place = ErrorPlace::labelFileName},
    {.name = "label_drive_that_does_not_exist",
     .labelFile = "D:labels.txt",
     .message = "Device unavailable",
     .place = ErrorPlace::labelFileName},
    {.name = "label_working_directory_deleted",
     .fault = Fault::deletedWorkingDirectory,
     .directory = "@\\data",
     .message = "Device unavailable",
     .place = ErrorPlace::labelFileName},
    {.name = "label_is_the_user_file",
     .labelFile = "data\\USERS.DAT",
     .message = "File already open",
     .place = ErrorPlace::labelFileAlreadyOpen,
     .labelBytes = NOT_A_FILE},
    {.name = "label_is_the_user_file_other_spelling",
     .labelFile = "DATA/users.Dat",
     .message = "File already open",
     .place = ErrorPlace::labelFileAlreadyOpen,
     .labelBytes = NOT_A_FILE},
    {.name = "label_is_the_user_file_absolute",
     .directory = "@\\DATA\\",
     .labelFile = "data\\.\\users.dat",
     .message = "File already open",
     .place = ErrorPlace::labelFileAlreadyOpen,
     .labelBytes = NOT_A_FILE},
    {.name = "label_is_a_hard_link_to_the_user_file",
     .fault = Fault::labelFileIsAHardLink,
     .labelFile = "data\\link.dat",
     .message = "File already open",
     .place = ErrorPlace::labelFileAlreadyOpen,
     .labelBytes = NOT_A_FILE},
    {.name = "label_is_a_symbolic_link_to_the_user_file",
     .fault = Fault::labelFileIsASymbolicLink,
     .labelFile = "sym.dat",
     .message = "File already open",
     .place = ErrorPlace::labelFileAlreadyOpen,
     .labelBytes = NOT_A_FILE},
    {.name = "label_folder_missing",
     .labelFile = "nowhere\\labels.txt",
     .message = "Path not found",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_folder_part_is_a_file",
     .fault = Fault::directoryPartIsAFile,
     .labelFile = "plain\\labels.txt",
     .message = "Path not found",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_folder_part_is_a_link_loop",
     .fault = Fault::symbolicLinkLoop,
     .labelFile = "loop\\labels.txt",
     .message = "Path not found",
     .place = ErrorPlace::labelFileCreate},
    // The folder exists; only the file cannot be opened: a refusal named nowhere else.
    {.name = "label_file_is_a_link_loop",
     .fault = Fault::symbolicLinkLoop,
     .labelFile = "loop",
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = NOT_A_FILE},
    {.name = "label_file_is_a_folder",
     .fault = Fault::labelFileIsADirectory,
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = NOT_A_FILE},
    {.name = "label_file_read_only_as_nobody",
     .fault = Fault::nobodyLabelFileReadOnly,
     .labelFile = "out\\labels.txt",
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = NOT_A_FILE},
    {.name = "label_folder_read_only_as_nobody",
     .fault = Fault::nobodyLabelFolderReadOnly,
     .labelFile = "out\\labels.txt",
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileCreate,
     .labelPath = "out/labels.txt"},
    {.name = "label_create_not_permitted",
     .fault = Fault::injected,
     .injection = "open:2:EPERM",
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_file_is_a_socket",
     .fault = Fault::labelFileIsASocket,
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = NOT_A_FILE},
    {.name = "label_no_descriptor_left",
     .fault = Fault::descriptorLimit,
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_no_descriptor_left_in_the_system",
     .fault = Fault::injected,
     .injection = "open:2:ENFILE",
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_no_inode_left",
     .fault = Fault::noInodesInLabelFolder,
     .labelFile = "out\\labels.txt",
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate,
     .labelPath = "out/labels.txt"},
    {.name = "label_create_over_quota",
     .fault = Fault::injected,
     .injection = "open:2:EDQUOT",
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_too_big",
     .fault = Fault::injected,
     .injection = "open:2:EFBIG",
     .message = "Too many files",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_read_only_mount",
     .fault = Fault::readOnlyLabelFolder,
     .labelFile = "out\\labels.txt",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileCreate,
     .labelPath = "out/labels.txt"},
    {.name = "label_file_is_the_running_program",
     .fault = Fault::labelFileIsTheRunningProgram,
     .labelFile = "running",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = NOT_A_FILE},
    {.name = "label_create_locked",
     .fault = Fault::injected,
     .injection = "open:2:EAGAIN",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_no_lock_left",
     .fault = Fault::injected,
     .injection = "open:2:ENOLCK",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_not_ready",
     .fault = Fault::injected,
     .injection = "open:2:ENOMEDIUM",
     .message = "Disk not ready",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_unknown_medium",
     .fault = Fault::injected,
     .injection = "open:2:EMEDIUMTYPE",
     .message = "Disk-media error",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_create_device_error",
     .fault = Fault::injected,
     .injection = "open:2:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileCreate},
    {.name = "label_identity_device_error",
     .fault = Fault::injected,
     .injection = "identity:2:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = 0},
    {.name = "label_emptying_device_error",
     .fault = Fault::injected,
     .injection = "truncate:1:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileCreate,
     .labelBytes = 0},
    {.name = "label_disk_full_at_the_close_dev_full",
     .labelFile = "/dev/full",
     .message = "Disk full",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = NOT_A_FILE},
    {.name = "label_disk_full_at_a_block_dev_full",
     .labelFile = "/dev/full",
     .users = 20,
     .message = "Disk full",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = NOT_A_FILE},
    {.name = "label_disk_full_at_the_close_full_tmpfs",
     .fault = Fault::fullLabelFolder,
     .labelFile = "out\\labels.txt",
     .message = "Disk full",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelPath = "kept.txt",
     .labelBytes = 0},
    // 1000 bytes fit: the first block, then 488 bytes of the second, which fails during
    // the nineteenth label.
    {.name = "label_disk_full_file_size_limit",
     .fault = Fault::fileSizeLimit,
     .users = 30,
     .message = "Disk full",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 18,
     .labelBytes = 1000},
    {.name = "label_disk_full_over_quota_at_a_block",
     .fault = Fault::injected,
     .injection = "write:1:EDQUOT:100",
     .users = 20,
     .message = "Disk full",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = 100},
    {.name = "label_disk_full_at_the_close_injected",
     .fault = Fault::injected,
     .injection = "write:1:ENOSPC",
     .message = "Disk full",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = 0},
    // After any other write failure the stop writes out what is still waiting, so the
    // file holds every byte handed to it, each once.
    {.name = "label_write_device_error_at_a_block",
     .fault = Fault::injected,
     .injection = "write:1:EIO",
     .users = 20,
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = 512},
    {.name = "label_write_device_error_part_through",
     .fault = Fault::injected,
     .injection = "write:1:EIO:100",
     .users = 20,
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = 512},
    {.name = "label_write_refused_at_a_block",
     .fault = Fault::injected,
     .injection = "write:1:EPERM",
     .users = 20,
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = 512},
    {.name = "label_write_locked_at_the_close",
     .fault = Fault::injected,
     .injection = "write:1:EAGAIN:55",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = labels(1)},
    {.name = "label_write_write_protected_at_the_close",
     .fault = Fault::injected,
     .injection = "write:1:EROFS",
     .message = "Permission denied",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = 0},
    {.name = "label_write_not_ready_at_the_close",
     .fault = Fault::injected,
     .injection = "write:1:ENOMEDIUM",
     .message = "Disk not ready",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = 0},
    {.name = "label_write_unknown_medium_at_a_block",
     .fault = Fault::injected,
     .injection = "write:1:EMEDIUMTYPE",
     .users = 20,
     .message = "Disk-media error",
     .place = ErrorPlace::labelFileWrite,
     .dotsShown = 9,
     .labelBytes = 512},
    {.name = "label_close_device_error",
     .fault = Fault::injected,
     .injection = "close:2:EIO",
     .message = "Device I/O error",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
    {.name = "label_close_refused",
     .fault = Fault::injected,
     .injection = "close:2:EPERM",
     .message = "Path/File access error",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
    // The stop's close of the label file fails too (the medium is full): only the first
    // failure is reported.
    {.name = "label_close_fails_again_in_the_stop",
     .fault = Fault::injected,
     .injection = "read:3:EIO",
     .labelFile = "/dev/full",
     .message = "Device I/O error",
     .place = ErrorPlace::userFileRead,
     .dotsShown = 2,
     .labelBytes = NOT_A_FILE},
    {.name = "label_close_not_ready",
     .fault = Fault::injected,
     .injection = "close:2:ENOMEDIUM",
     .message = "Disk not ready",
     .place = ErrorPlace::labelFileClose,
     .dotsShown = 3,
     .labelBytes = labels(3)},
};

#pragma GCC diagnostic pop

INSTANTIATE_TEST_SUITE_P(UserFile, FaultRun, testing::ValuesIn(USER_FILE_ROWS), CaseName());
INSTANTIATE_TEST_SUITE_P(LabelFile, FaultRun, testing::ValuesIn(LABEL_FILE_ROWS), CaseName());

// A medium that fills up in the middle of a long run: the file keeps what the file system
// took of the blocks, and the dots are those of the labels whose bytes were all handed
// over before the block that did not fit.
struct FillingCase {
    std::string name;
    bool tmpfs;        // else a limit on the size of files
    // Handed on as text to mount or prlimit. For the file-size limit it is also turned into a
    // number to compare with the file, so there it has to be plain digits; a size such as "8k"
    // would be read as 8.
    std::string limit; // the tmpfs size, or the file-size limit in bytes
};

// Only carries the parameter; the folder and the options are built in the test body.
class MediumFillsUp : public testing::TestWithParam<FillingCase> {};

TEST_P(MediumFillsUp, FileHoldsWhatFittedAndTheDotsMatch) {
    const FillingCase& filling = GetParam();
    // The file-size limit needs no privilege, so that case still runs for an ordinary user.
    if (filling.tmpfs && (geteuid() != 0 || !privateMountsWork())) {
        GTEST_SKIP() << "needs root and a mount namespace of its own";
    }
    // Has to exceed the largest limit used below: 400 labels of 55 bytes are 22000, against 16384
    // for the tmpfs of 16 KiB.
    constexpr int USERS = 400; // 22000 bytes of labels, more than fits
    TempDir folder;
    ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "small").c_str(), 0755), 0);
    writeManyUsers(folder / "data/USERS.DAT", LEE, USERS);
    const std::string users = readFileBytes(folder / "data/USERS.DAT");
    ProgramOptions options;
    options.workDir = folder.path;
    // The tmpfs is mounted over the folder small and vanishes with its namespace when the program
    // has ended, so the label file is copied out beside it first. Under the file-size limit the
    // file stays where it was written.
    options.prefix =
        filling.tmpfs ? inPrivateMounts("mount -t tmpfs -o size=" + filling.limit + " tmpfs small",
                                        "cp small/labels.txt kept.txt;")
                      : std::vector<std::string>{"prlimit", "--fsize=" + filling.limit, "--"};
    const std::string kept = filling.tmpfs ? "kept.txt" : "small/labels.txt";

    ProgramRun run =
        runProgram(TAGSMITH_BINARY, answers("data", "small\\labels.txt", "n"), options);

    ASSERT_TRUE(fileExists(folder / kept));
    std::string file = readFileBytes(folder / kept);
    std::string all = repeatedLabels(LEE, CUT_ZIP, USERS);
    // Together with the next line this makes sure the medium filled up during the run: an empty
    // file would mean nothing was accepted, a complete one that the limit never took effect.
    ASSERT_GT(file.size(), 0u);
    ASSERT_LT(file.size(), all.size());
    EXPECT_EQ(file, all.substr(0, file.size())) << "not the labels' first bytes";
    if (filling.tmpfs) {
        // The exact size is left open, as it depends on how many pages the tmpfs grants; the
        // number of dots is worked out from the size found.
        EXPECT_EQ(file.size() % 512, 0u) << "a tmpfs takes whole blocks or nothing";
    } else {
        // Here a block can be split: 5000 bytes are nine blocks of 512, 4608 bytes, and 392 bytes
        // of the tenth.
        EXPECT_EQ(file.size(), std::stoul(filling.limit));
    }
    // The block that did not fit starts where the whole blocks in the file end.
    std::size_t handedOver = (file.size() / 512 + 1) * 512;
    // With 5000 bytes in the file, 5000 / 512 gives nine whole blocks, so the failing block ends
    // at 10 * 512 = 5120. Then 5120 / 55 gives 93: those labels end at byte 5115, and the 94th is
    // the one that fills the block and meets the failure before its dot.
    long labelsHandedOver = static_cast<long>(handedOver / LABEL_SIZE);
    EXPECT_EQ(run.exitCode, 0);
    // Already covered by the comparison of the whole output below, but a wrong count is easier to
    // read as two numbers than as two long rows of dots.
    EXPECT_EQ(transcript::dotsShown(run.output), labelsHandedOver);
    EXPECT_EQ(run.output,
              dialogueUpToRun("data", "small\\labels.txt", "n") + dots(labelsHandedOver) +
                  reportLine("Disk full", static_cast<std::uint16_t>(ErrorPlace::labelFileWrite)));
    // The user file lies outside the medium that fills up and has to come through the run
    // unchanged.
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), users);
}

// The two tmpfs sizes end on whole blocks, while 5000 is no multiple of 512, so both ways of
// running out of room are tried.
INSTANTIATE_TEST_SUITE_P(Labels, MediumFillsUp,
                         testing::Values(FillingCase{"tmpfs_of_16_KiB", true, "16k"},
                                         FillingCase{"tmpfs_of_8_KiB", true, "8k"},
                                         FillingCase{"file_size_limit_inside_a_block", false,
                                                     "5000"}),
                         CaseName());

// A standard input that cannot be read (here a folder) is no end of input.
TEST(InputFault, UnreadableInputIsADeviceError) {
    TempDir folder;
    ProgramOptions options;
    options.workDir = folder.path;
    // The shell's own redirection replaces the empty input that runProgram is given. The dot is
    // the working directory: it can be opened as standard input, but reading it fails with EISDIR,
    // whereas a truly empty input would be reported as "Input past end of file".
    options.prefix = {"sh", "-c", "exec \"$0\" < ."};

    ProgramRun run = runProgram(TAGSMITH_BINARY, "", options);

    EXPECT_EQ(run.exitCode, 0);
    // The failure comes at the first question, before any file is named, which is why the folder
    // needs no USERS.DAT.
    EXPECT_EQ(run.output, transcript::BANNER + transcript::ASK_DIRECTORY +
                              reportLine("Device I/O error",
                                         static_cast<std::uint16_t>(ErrorPlace::lineEntryRead)));
}

} // namespace
