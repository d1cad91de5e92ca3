// Output names against their outcomes: long names, links, terminals, files the user may not
// write, a read-only mount, limits and writes that fail; and standard output, which never
// gets half a document.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/as_nobody.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/private_mounts.hpp"
#include "support/process_state.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string ONE_LABEL = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});
// A document larger than the file size limit of its row.
constexpr long LIMIT_FILLING_LABELS = 2000;
const std::string LONGEST_NAME = std::string(251, 'n') + ".pdf"; // 255 bytes
const std::string TOO_LONG_NAME = std::string(252, 'n') + ".pdf";

enum class Setup {
    none,
    earlier,           // the output exists, "earlier", mode 644
    earlierMode640,    // the same with mode 640
    danglingLink,      // link.pdf -> target.pdf, which does not exist
    linkToEarlier,     // link.pdf -> earlier.pdf, "earlier", mode 600
    subfolder,         // sub/ exists
    terminal,          // a pseudo-terminal's path, @tty
    readOnlyAsNobody,  // out.pdf is nobody's and mode 444; run as nobody
    othersInSticky,    // out/ is a sticky folder for all, out.pdf root's; run as nobody
    readOnlyMount,     // out/ a read-only mount holding out.pdf
    fullFileSystem,    // out/ a small mount holding out.pdf; a document larger than its room
    fileSizeLimit,     // earlier; a file size limit below the document's size
    noUnnamedFiles,    // earlier; the test build's file system without unnamed files
    noUnnamedLongest,  // the same, nothing there, the longest name
    writeMovesNothing, // the test build's device that takes no bytes
    closeFails,        // earlier; the test build's close that fails after the data is in
};

struct OutputCase {
    std::string name;
    Setup setup;
    std::string output; // the -o value; "@" is the test's folder
    int exitCode;
    std::string message; // standard error after "tagsmith-sheet: "; "@" the folder
    std::string holds;   // the output after the run: PDF, PostScript, earlier or nothing, and
                         // its mode; "-" where not a file
    std::string listing; // the names in @/out after the run, a link marked "@"
};

struct Scene {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    std::string out = dir / "out";
    std::string seenOut = out; // where out/ is read after the run
    std::string ttyPath;
    int ttyMaster = -1;
    std::vector<std::string> prefix; // words before the program
    std::string binary = TAGSMITH_SHEET_BINARY;
    Scene() {
        chmod(dir.path.c_str(), 0755);
        writeFileBytes(labels, ONE_LABEL);
        chmod(labels.c_str(), 0644);
        mkdir(out.c_str(), 0755);
    }
    ~Scene() {
        if (ttyMaster >= 0) {
            close(ttyMaster);
        }
    }
};

void writeWithMode(const std::string& path, const std::string& bytes, mode_t mode) {
    writeFileBytes(path, bytes);
    chmod(path.c_str(), mode);
}

// Nobody may not reach the build tree (a clone in a private folder): the program runs from
// a copy in the scene's folder.
void asNobody(Scene& scene) {
    NobodyStart start = startAsNobody(scene.dir.path, TAGSMITH_SHEET_BINARY);
    scene.prefix = start.prefix;
    scene.binary = start.program;
}

// out/ a small tmpfs of the run's own holding out.pdf, made read-only for that row. What
// the run left there is copied out before the mount goes, and read from the copy.
void onMountOfItsOwn(Scene& scene, bool readOnly) {
    const std::string out = "'" + scene.out + "'";
    scene.seenOut = scene.dir / "kept";
    scene.prefix =
        inPrivateMounts("mount -t tmpfs -o size=32k tmpfs " + out + " && printf earlier > " + out +
                            "/out.pdf && chmod 644 " + out + "/out.pdf" +
                            (readOnly ? " && mount -o remount,ro " + out : ""),
                        "cp -a " + out + " '" + scene.seenOut + "';");
}

void openTerminal(Scene& scene) {
    scene.ttyMaster = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(scene.ttyMaster, 0);
    ASSERT_EQ(grantpt(scene.ttyMaster), 0);
    ASSERT_EQ(unlockpt(scene.ttyMaster), 0);
    scene.ttyPath = ptsname(scene.ttyMaster);
}

// Everything a row needs before the run.
void prepare(Scene& scene, const OutputCase& row) {
    std::string out = scene.out;
    switch (row.setup) {
    case Setup::none:
        break;
    case Setup::readOnlyMount:
        onMountOfItsOwn(scene, true);
        break;
    case Setup::fullFileSystem:
        writeFileBytes(scene.labels, manyLabels(LIMIT_FILLING_LABELS));
        onMountOfItsOwn(scene, false);
        break;
    case Setup::earlier:
        writeWithMode(out + "/out.pdf", "earlier", 0644);
        break;
    case Setup::earlierMode640:
        writeWithMode(out + "/out.pdf", "earlier", 0640);
        break;
    case Setup::danglingLink:
        symlink("target.pdf", (out + "/link.pdf").c_str());
        break;
    case Setup::linkToEarlier:
        writeWithMode(out + "/earlier.pdf", "earlier", 0600);
        symlink("earlier.pdf", (out + "/link.pdf").c_str());
        break;
    case Setup::subfolder:
        mkdir((out + "/sub").c_str(), 0755);
        break;
    case Setup::terminal:
        openTerminal(scene);
        break;
    case Setup::readOnlyAsNobody:
        writeWithMode(out + "/out.pdf", "earlier", 0444);
        chown(out.c_str(), NOBODY, NOBODY_GROUP);
        chown((out + "/out.pdf").c_str(), NOBODY, NOBODY_GROUP);
        asNobody(scene);
        break;
    case Setup::othersInSticky:
        writeWithMode(out + "/out.pdf", "earlier", 0644);
        chmod(out.c_str(), 01777);
        asNobody(scene);
        break;
    case Setup::fileSizeLimit:
        writeWithMode(out + "/out.pdf", "earlier", 0644);
        writeFileBytes(scene.labels, manyLabels(LIMIT_FILLING_LABELS));
        scene.prefix = {"prlimit", "--fsize=32768"};
        break;
    case Setup::noUnnamedFiles:
        writeWithMode(out + "/out.pdf", "earlier", 0644);
        [[fallthrough]];
    case Setup::noUnnamedLongest:
        scene.prefix = {"env", "TAGSMITH_SHEET_FAULT=no-unnamed"};
        scene.binary = TAGSMITH_SHEET_FAULT_BINARY;
        break;
    case Setup::writeMovesNothing:
        scene.prefix = {"env", "TAGSMITH_SHEET_FAULT=write-nothing"};
        scene.binary = TAGSMITH_SHEET_FAULT_BINARY;
        break;
    case Setup::closeFails:
        writeWithMode(out + "/out.pdf", "earlier", 0644);
        scene.prefix = {"env", "TAGSMITH_SHEET_FAULT=close-fails"};
        scene.binary = TAGSMITH_SHEET_FAULT_BINARY;
        break;
    }
}

bool onMount(Setup setup) {
    return setup == Setup::readOnlyMount || setup == Setup::fullFileSystem;
}

bool needsRoot(Setup setup) {
    return setup == Setup::readOnlyAsNobody || setup == Setup::othersInSticky || onMount(setup);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos;
         at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string holdsOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return "nothing";
    }
    if (!S_ISREG(status.st_mode)) {
        return "-";
    }
    std::string bytes = readFileBytes(path);
    std::string kind = bytes.starts_with("%PDF-")  ? "PDF"
                       : bytes.starts_with("%!PS") ? "PostScript"
                       : bytes == "earlier"        ? "earlier"
                                                   : "other";
    char mode[8];
    std::snprintf(mode, sizeof mode, " %o", status.st_mode & 07777);
    return kind + mode;
}

std::string namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string() + (entry.is_symlink() ? "@" : ""));
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

// The run and what it left, as one text.
std::string runRow(Scene& scene, const OutputCase& row, const std::string& output) {
    std::vector<std::string> words = scene.prefix;
    words.insert(words.end(), {scene.binary, scene.labels, "-o", output});
    SheetRun run = runCommand(words);
    std::string errors =
        replaced(replaced(run.errors, "tagsmith-sheet: ", ""), scene.dir.path, "@");
    std::string holds =
        row.holds == "-" ? "-" : holdsOf(replaced(output, scene.out, scene.seenOut));
    return "exit " + std::to_string(run.exitCode) + "\n" + replaced(errors, scene.ttyPath, "@tty") +
           "holds " + holds + "\nout: " + namesIn(scene.seenOut) + "\n";
}

class OutputNames : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputNames, HaveTheirOutcome) {
    const OutputCase& row = GetParam();
    if (needsRoot(row.setup) && geteuid() != 0) {
        GTEST_SKIP() << "needs root for another user or a mount";
    }
    if (onMount(row.setup) && !privateMountsWork()) {
        GTEST_SKIP() << "unshare of a mount namespace is refused here";
    }
    Scene scene;
    prepare(scene, row);
    std::string output = replaced(replaced(row.output, "@tty", scene.ttyPath), "@", scene.dir.path);
    std::string observed = runRow(scene, row, output);
    std::string message = row.message.empty() ? "" : row.message + "\n";
    EXPECT_EQ(observed, "exit " + std::to_string(row.exitCode) + "\n" + message + "holds " +
                            row.holds + "\nout: " + row.listing + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutputNames,
    testing::Values(
        OutputCase{"LongestName", Setup::none, "@/out/" + LONGEST_NAME, 0, "", "PDF 644",
                   LONGEST_NAME},
        OutputCase{"TooLongName", Setup::none, "@/out/" + TOO_LONG_NAME, 2,
                   "@/out/" + TOO_LONG_NAME + ": cannot be written: File name too long", "nothing",
                   ""},
        OutputCase{"ExistingKeepsItsMode", Setup::earlierMode640, "@/out/out.pdf", 0, "", "PDF 640",
                   "out.pdf"},
        OutputCase{"DanglingLinkGetsItsTarget", Setup::danglingLink, "@/out/link.pdf", 0, "",
                   "PDF 644", "link.pdf@ target.pdf"},
        OutputCase{"LinkKeepsPointingAtTheReplacedFile", Setup::linkToEarlier, "@/out/link.pdf", 0,
                   "", "PDF 600", "earlier.pdf link.pdf@"},
        OutputCase{"PostScriptInCapitals", Setup::none, "@/out/labels.PS", 0, "", "PostScript 644",
                   "labels.PS"},
        OutputCase{"PostScriptInMixedCase", Setup::none, "@/out/labels.Ps", 0, "", "PostScript 644",
                   "labels.Ps"},
        OutputCase{"AFolder", Setup::subfolder, "@/out/sub", 2, "@/out/sub: is a folder", "-",
                   "sub"},
        OutputCase{"ATerminal", Setup::terminal, "@tty", 1,
                   "@tty: is a terminal; name a file or a printer", "-", ""},
        OutputCase{"ReadOnlyFileIsRefused", Setup::readOnlyAsNobody, "@/out/out.pdf", 2,
                   "@/out/out.pdf: cannot be replaced: Permission denied", "earlier 444",
                   "out.pdf"},
        OutputCase{"AnotherUsersFileInAStickyFolderIsRefused", Setup::othersInSticky,
                   "@/out/out.pdf", 2, "@/out/out.pdf: cannot be replaced: Permission denied",
                   "earlier 644", "out.pdf"},
        OutputCase{"ReadOnlyMountIsRefused", Setup::readOnlyMount, "@/out/out.pdf", 2,
                   "@/out/out.pdf: cannot be replaced: Read-only file system", "earlier 644",
                   "out.pdf"},
        OutputCase{"AFullFileSystemIsAFailedWrite", Setup::fullFileSystem, "@/out/out.pdf", 2,
                   "@/out/out.pdf: cannot be written: No space left on device", "earlier 644",
                   "out.pdf"},
        OutputCase{"FileSizeLimitIsAFailedWrite", Setup::fileSizeLimit, "@/out/out.pdf", 2,
                   "@/out/out.pdf: cannot be written: File too large", "earlier 644", "out.pdf"},
        OutputCase{"AFullFileSystemIsAFailedPostScriptWrite", Setup::fullFileSystem, "@/out/out.ps",
                   2, "@/out/out.ps: cannot be written: No space left on device", "nothing",
                   "out.pdf"},
        OutputCase{"FileSizeLimitIsAFailedPostScriptWrite", Setup::fileSizeLimit, "@/out/out.ps", 2,
                   "@/out/out.ps: cannot be written: File too large", "nothing", "out.pdf"},
        OutputCase{"NoUnnamedFilesReplacesThroughANamedOne", Setup::noUnnamedFiles, "@/out/out.pdf",
                   0, "", "PDF 644", "out.pdf"},
        OutputCase{"NoUnnamedFilesTakesTheLongestName", Setup::noUnnamedLongest,
                   "@/out/" + LONGEST_NAME, 0, "", "PDF 644", LONGEST_NAME},
        OutputCase{"AWriteThatMovesNothing", Setup::writeMovesNothing, "/dev/null", 2,
                   "/dev/null: cannot be written: the output takes no bytes", "-", ""},
        OutputCase{"AFailedCloseOnceInPlaceIsNoFailure", Setup::closeFails, "@/out/out.pdf", 0, "",
                   "PDF 644", "out.pdf"}),
    CaseName());

// Names of a pipe or a socket: the standard streams by their names in /dev and /proc, and
// a named pipe. Each gets the whole document copied at the end.
enum class Stream { outputPipe, outputSocket, errorPipe, namedPipe };

struct StreamCase {
    std::string name;
    Stream stream;
    std::string output; // the -o value; "@" is the test's folder
};

class StreamNames : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamNames, GetTheWholeDocument) {
    const StreamCase& row = GetParam();
    Scene scene;
    std::string fifo = scene.dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int ends[2];
    ASSERT_EQ(row.stream == Stream::outputSocket ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends)
                                                 : pipe(ends),
              0);
    bool toOutput = row.stream == Stream::outputPipe || row.stream == Stream::outputSocket;
    SheetStart start;
    start.arguments = {scene.labels, "-o", replaced(row.output, "@", scene.dir.path)};
    start.outputFd = toOutput ? ends[1] : -1;
    start.errorsPath = row.stream == Stream::errorPipe ? fifo : scene.dir / "errors";
    pid_t program = startSheet(start);
    close(ends[1]);
    if (!toOutput) {
        close(ends[0]);
        // Waits for the program to open its end.
        ends[0] = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(ends[0], 0);
    }
    PipeReader reader(ends[0]);
    std::string document = reader.finish();
    ProgramEnd end = waitForEnd(program, std::chrono::seconds(60));

    EXPECT_EQ(end.exitCode, 0) << document << readFileBytes(scene.dir / "errors");
    EXPECT_TRUE(document.starts_with("%PDF-")) << document;
    EXPECT_TRUE(document.ends_with("%%EOF\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, StreamNames,
    testing::Values(StreamCase{"DevStdout", Stream::outputPipe, "/dev/stdout"},
                    StreamCase{"DevFdOne", Stream::outputPipe, "/dev/fd/1"},
                    StreamCase{"ProcSelfFdOne", Stream::outputPipe, "/proc/self/fd/1"},
                    StreamCase{"DevStdoutASocket", Stream::outputSocket, "/dev/stdout"},
                    StreamCase{"DevStderr", Stream::errorPipe, "/dev/stderr"},
                    StreamCase{"ANamedPipe", Stream::namedPipe, "@/fifo"}),
    CaseName());

// A document whose reader went away is a failed write, in either format.
struct GoneReaderCase {
    std::string name;
    std::vector<std::string> format; // the options that choose it
};

class GoneReader : public testing::TestWithParam<GoneReaderCase> {};

TEST_P(GoneReader, IsStatusTwo) {
    Scene scene;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    std::string errors = scene.dir / "errors";
    SheetStart start;
    start.arguments = GetParam().format;
    start.arguments.insert(start.arguments.end(), {scene.labels, "-o", "-"});
    start.outputFd = pipeEnds[1];
    start.errorsPath = errors;
    ProgramEnd end = waitForEnd(startSheet(start), std::chrono::seconds(60));
    close(pipeEnds[1]);
    EXPECT_EQ(end.exitCode, 2);
    EXPECT_EQ(readFileBytes(errors),
              "tagsmith-sheet: standard output: cannot be written: Broken pipe\n");
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, GoneReader,
                         testing::Values(GoneReaderCase{"Pdf", {}},
                                         GoneReaderCase{"PostScript", {"--format", "ps"}}),
                         CaseName());

// A $TMPDIR that cannot hold the temporary: the document waits in /tmp instead.
struct TmpdirCase {
    std::string name;
    std::string tmpdir; // "@" is the test's folder
};

class UnusableTmpdir : public testing::TestWithParam<TmpdirCase> {};

TEST_P(UnusableTmpdir, StandardOutputGetsTheDocument) {
    Scene scene;
    SheetRun run = runCommand({"env", "TMPDIR=" + replaced(GetParam().tmpdir, "@", scene.dir.path),
                               TAGSMITH_SHEET_BINARY, scene.labels, "-o", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.output.starts_with("%PDF-"));
    EXPECT_TRUE(run.output.ends_with("%%EOF\n"));
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, UnusableTmpdir,
                         testing::Values(TmpdirCase{"Missing", "@/nonexistent"},
                                         TmpdirCase{"AFile", "@/labels.txt"}),
                         CaseName());

TEST(StandardOutput, ATerminalIsRefused) {
    Scene scene;
    openTerminal(scene);
    int terminal = open(scene.ttyPath.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    std::string errors = scene.dir / "errors";
    SheetStart start;
    start.arguments = {scene.labels, "-o", "-"};
    start.outputFd = terminal;
    start.errorsPath = errors;
    ProgramEnd end = waitForEnd(startSheet(start), std::chrono::seconds(60));
    close(terminal);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(readFileBytes(errors),
              "tagsmith-sheet: standard output: is a terminal; redirect it\n");
}

// The label file changes while it is set, after it was checked: the run fails, and
// standard output gets nothing, though the document was half drawn.
struct ChangeCase {
    std::string name;
    std::string added;   // to the end of the label file, while the run draws
    std::string message; // after "tagsmith-sheet: LABELS: "
};

constexpr long CHANGED_LABELS = 5000;

class ChangedLabelFile : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedLabelFile, SendsNothingToStandardOutput) {
    Scene scene;
    writeFileBytes(scene.labels, manyLabels(CHANGED_LABELS));
    std::string held = scene.dir / "held";
    ASSERT_EQ(mkdir(held.c_str(), 0700), 0);
    std::string document = scene.dir / "document";
    std::string errors = scene.dir / "errors";
    int documentFd = open(document.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(documentFd, 0);
    SheetStart start;
    start.arguments = {scene.labels, "-o", "-"};
    start.outputFd = documentFd;
    start.environment = {"TMPDIR=" + held};
    start.errorsPath = errors;
    pid_t program = startSheet(start);
    close(documentFd);
    ASSERT_TRUE(waitForTemporaryBytes(program, held, ""));
    std::FILE* labels = std::fopen(scene.labels.c_str(), "ab");
    ASSERT_NE(labels, nullptr);
    std::fputs(GetParam().added.c_str(), labels);
    std::fclose(labels);
    ProgramEnd end = waitForEnd(program, std::chrono::seconds(120));

    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(readFileBytes(errors),
              "tagsmith-sheet: " + scene.labels + ": " + GetParam().message + "\n");
    EXPECT_EQ(readFileBytes(document), "");
    EXPECT_EQ(namesIn(held), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedLabelFile,
    testing::Values(ChangeCase{"CutShortLabelAdded", "\r\nKim\r\n",
                               "line 30002 (label 5001): the file ends inside this label: it is "
                               "cut short (--lenient reads files in other layouts)"},
                    ChangeCase{"WholeLabelAdded", "\r\nKim\r\nLee\r\nTown\r\n\r\n\r\n",
                               "changed while it was being set"}),
    CaseName());

// A standard output that the caller left non-blocking is waited for, not spun on, and
// without unnamed files the document waits in a temporary already removed.
struct PipeCase {
    std::string name;
    bool unnamedFiles;
};

class FullPipe : public testing::TestWithParam<PipeCase> {};

TEST_P(FullPipe, IsWaitedForAndGetsTheWholeDocument) {
    Scene scene;
    writeFileBytes(scene.labels, manyLabels(LIMIT_FILLING_LABELS));
    std::string held = scene.dir / "held";
    ASSERT_EQ(mkdir(held.c_str(), 0700), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_NONBLOCK), 0);
    // A pipe of one page, which the document certainly overfills.
    ASSERT_GT(fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096), 0);
    SheetStart start;
    start.arguments = {scene.labels, "-o", "-"};
    start.outputFd = pipeEnds[1];
    start.environment = {"TMPDIR=" + held};
    start.errorsPath = scene.dir / "errors";
    if (!GetParam().unnamedFiles) {
        start.binary = TAGSMITH_SHEET_FAULT_BINARY;
        start.environment.push_back("TAGSMITH_SHEET_FAULT=no-unnamed");
    }
    pid_t program = startSheet(start);
    close(pipeEnds[1]);
    ASSERT_TRUE(waitUntilWaitingToWrite(program, std::chrono::seconds(60)));
    EXPECT_EQ(namesIn(held), "");
    fcntl(pipeEnds[0], F_SETFL, 0);
    PipeReader reader(pipeEnds[0]);
    std::string document = reader.finish();
    ProgramEnd end = waitForEnd(program, std::chrono::seconds(60));

    EXPECT_EQ(end.exitCode, 0) << readFileBytes(scene.dir / "errors");
    EXPECT_EQ(document.substr(0, 5), "%PDF-");
    EXPECT_EQ(document.substr(document.size() - 6), "%%EOF\n");
    EXPECT_EQ(namesIn(held), "");
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, FullPipe,
                         testing::Values(PipeCase{"UnnamedTemporary", true},
                                         PipeCase{"NamedTemporaryRemovedAtOnce", false}),
                         CaseName());

} // namespace
