// Signals during a run, sent by the caller or by the system's limits: each either ends the
// run by its default action, leaving no temporary and any earlier output as it was, or
// (ignored by the caller, or a failed write for the program) lets it finish whole.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/process_state.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr std::chrono::seconds RUN_WAIT{120};
// Enough labels that a run is still drawing when its temporary first gets bytes.
constexpr long BUSY_LABELS = 20000;
// A document larger than a pipe holds, so that a reader that waits stalls the run.
constexpr long PIPE_FILLING_LABELS = 4000;

enum class Outcome { diesByIt, finishes };

struct SignalRow {
    std::string name;
    int number;
    Outcome whenTaken; // when the caller did not ignore it
};

const std::vector<SignalRow>& signalRows() {
    static const std::vector<SignalRow> rows{
        {"HUP", SIGHUP, Outcome::diesByIt},
        {"INT", SIGINT, Outcome::diesByIt},
        {"QUIT", SIGQUIT, Outcome::diesByIt},
        {"TERM", SIGTERM, Outcome::diesByIt},
        {"USR1", SIGUSR1, Outcome::diesByIt},
        {"USR2", SIGUSR2, Outcome::diesByIt},
        {"ALRM", SIGALRM, Outcome::diesByIt},
        {"XCPU", SIGXCPU, Outcome::diesByIt},
        {"PROF", SIGPROF, Outcome::diesByIt},
        {"VTALRM", SIGVTALRM, Outcome::diesByIt},
        {"STKFLT", SIGSTKFLT, Outcome::diesByIt},
        {"IO", SIGIO, Outcome::diesByIt},
        {"PWR", SIGPWR, Outcome::diesByIt},
        {"RTMIN", SIGRTMIN, Outcome::diesByIt},
        {"RTMAX", SIGRTMAX, Outcome::diesByIt},
        {"SEGV", SIGSEGV, Outcome::diesByIt},
        {"BUS", SIGBUS, Outcome::diesByIt},
        {"FPE", SIGFPE, Outcome::diesByIt},
        {"ILL", SIGILL, Outcome::diesByIt},
        {"ABRT", SIGABRT, Outcome::diesByIt},
        {"TRAP", SIGTRAP, Outcome::diesByIt},
        {"SYS", SIGSYS, Outcome::diesByIt},
        // Shown as failed writes instead: there is no reader here, nor a file too large.
        {"PIPE", SIGPIPE, Outcome::finishes},
        {"XFSZ", SIGXFSZ, Outcome::finishes},
    };
    return rows;
}

struct SignalCase {
    std::string name;
    int number;
    bool ignoredByCaller;
    Outcome outcome;
};

// Every signal, taken and ignored by the caller; what the caller ignored stays ignored.
std::vector<SignalCase> signalByIgnoredCases() {
    std::vector<SignalCase> cases;
    for (const SignalRow& row : signalRows()) {
        cases.push_back({row.name + "_Taken", row.number, false, row.whenTaken});
        cases.push_back({row.name + "_IgnoredByCaller", row.number, true, Outcome::finishes});
    }
    return cases;
}

struct EndingCase {
    std::string name;
    int number;
    bool unnamedTemporary; // false: the test build's file system without unnamed files
};

std::vector<EndingCase> endingCases() {
    std::vector<EndingCase> cases;
    for (const SignalRow& row : signalRows()) {
        if (row.whenTaken == Outcome::diesByIt) {
            cases.push_back({row.name + "_UnnamedTemporary", row.number, true});
            cases.push_back({row.name + "_NamedTemporary", row.number, false});
        }
    }
    return cases;
}

struct Folder {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    std::string output = dir / "out.pdf";
    std::string errors = dir.path + "-errors"; // outside, so that the folder shows only the run's
    explicit Folder(long labelCount) {
        writeFileBytes(labels, manyLabels(labelCount));
        writeFileBytes(output, "earlier");
    }
    ~Folder() { unlink(errors.c_str()); }
};

ProgramEnd endOf(pid_t program) {
    return waitForEnd(program, std::chrono::duration_cast<std::chrono::milliseconds>(RUN_WAIT));
}

// Standard output is a pipe that the test reads only after the signal: the document is
// whole in the temporary by then, waiting to be copied.
class SignalWhileCopying : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalWhileCopying, EndsTheRunOrLetsItFinishWhole) {
    const SignalCase& row = GetParam();
    Folder folder(PIPE_FILLING_LABELS);
    std::string held = folder.dir / "held";
    ASSERT_EQ(mkdir(held.c_str(), 0700), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    SheetStart start;
    start.arguments = {folder.labels, "-o", "-"};
    start.outputFd = pipeEnds[1];
    start.ignoredSignal = row.ignoredByCaller ? row.number : 0;
    start.environment = {"TMPDIR=" + held};
    start.errorsPath = folder.errors;
    pid_t program = startSheet(start);
    close(pipeEnds[1]);
    ASSERT_TRUE(waitUntilWaitingToWrite(program, RUN_WAIT));
    kill(program, row.number);
    PipeReader reader(pipeEnds[0]);
    std::string document = reader.finish();
    ProgramEnd end = endOf(program);

    ASSERT_TRUE(end.ended);
    if (row.outcome == Outcome::diesByIt) {
        EXPECT_EQ(end.signalNumber, row.number);
    } else {
        EXPECT_EQ(end.exitCode, 0) << readFileBytes(folder.errors);
        EXPECT_EQ(document.substr(0, 5), "%PDF-");
        EXPECT_EQ(document.substr(document.size() - 6), "%%EOF\n");
    }
    EXPECT_EQ(folderListing(held), "");
    EXPECT_EQ(readFileBytes(folder.output), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileCopying, testing::ValuesIn(signalByIgnoredCases()),
                         CaseName());

// A named output: the signal comes while the labels are being drawn into the temporary.
class SignalWhileDrawing : public testing::TestWithParam<EndingCase> {};

TEST_P(SignalWhileDrawing, LeavesNoTemporaryAndTheEarlierFile) {
    const EndingCase& row = GetParam();
    Folder folder(BUSY_LABELS);
    SheetStart start;
    start.arguments = {folder.labels, "-o", folder.output};
    start.errorsPath = folder.errors;
    if (!row.unnamedTemporary) {
        start.binary = TAGSMITH_SHEET_FAULT_BINARY;
        start.environment = {"TAGSMITH_SHEET_FAULT=no-unnamed"};
    }
    pid_t program = startSheet(start);
    ASSERT_TRUE(waitForTemporaryBytes(program, folder.dir.path, folder.labels));
    kill(program, row.number);
    ProgramEnd end = endOf(program);

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signalNumber, row.number) << readFileBytes(folder.errors);
    EXPECT_EQ(folderListing(folder.dir.path), "labels.txt\nout.pdf\n");
    EXPECT_EQ(readFileBytes(folder.output), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileDrawing, testing::ValuesIn(endingCases()), CaseName());

// The program crashes for real (the test build's fault) while its named temporary exists,
// the signal ignored by the caller or not: the crash ends the run all the same, and the
// temporary goes with it.
struct CrashCase {
    std::string name;
    std::string fault;
    int number;
    bool ignoredByCaller;
};

class RealCrash : public testing::TestWithParam<CrashCase> {};

TEST_P(RealCrash, LeavesNoTemporaryAndTheEarlierFile) {
    const CrashCase& row = GetParam();
    Folder folder(1);
    SheetStart start;
    start.binary = TAGSMITH_SHEET_FAULT_BINARY;
    start.arguments = {folder.labels, "-o", folder.output};
    start.environment = {"TAGSMITH_SHEET_FAULT=no-unnamed," + row.fault};
    start.ignoredSignal = row.ignoredByCaller ? row.number : 0;
    start.errorsPath = folder.errors;
    ProgramEnd end = endOf(startSheet(start));

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signalNumber, row.number) << readFileBytes(folder.errors);
    EXPECT_EQ(folderListing(folder.dir.path), "labels.txt\nout.pdf\n");
    EXPECT_EQ(readFileBytes(folder.output), "earlier");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RealCrash,
    testing::Values(CrashCase{"Fault", "crash-segv", SIGSEGV, false},
                    CrashCase{"FaultIgnoredByCaller", "crash-segv", SIGSEGV, true},
                    CrashCase{"Abort", "crash-abort", SIGABRT, false},
                    CrashCase{"AbortIgnoredByCaller", "crash-abort", SIGABRT, true}),
    CaseName());

// The name first tried for the temporary is someone else's file, and a signal comes as the
// next is made, taken by another thread: the run dies by it once the name is guarded,
// leaving only the other's file.
TEST(NameTaken, ASignalThenLeavesTheOtherFile) {
    Folder folder(1);
    SheetStart start;
    start.binary = TAGSMITH_SHEET_FAULT_BINARY;
    start.arguments = {folder.labels, "-o", folder.output};
    start.environment = {"TAGSMITH_SHEET_FAULT=no-unnamed,name-taken"};
    start.errorsPath = folder.errors;
    ProgramEnd end = endOf(startSheet(start));

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signalNumber, SIGTERM) << readFileBytes(folder.errors);
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir.path)) {
        if (entry.path().filename().string().starts_with(".tagsmith-sheet.")) {
            others.push_back(readFileBytes(entry.path().string()));
        }
    }
    EXPECT_EQ(others, std::vector<std::string>{"another's"});
    EXPECT_EQ(readFileBytes(folder.output), "earlier");
}

// The system's own limits: a CPU limit sends SIGXCPU, which ends the run as any ending
// signal does; a file size limit is a failed write.
TEST(Limits, ACpuLimitEndsTheRunLeavingNothing) {
    Folder folder(BUSY_LABELS);
    SheetStart start;
    start.binary = "prlimit";
    // Each label a thousand times: far more than a second's work on any machine.
    start.arguments = {"--cpu=1:60", TAGSMITH_SHEET_BINARY, folder.labels, "--copies", "1000",
                       "-o",         folder.output};
    start.errorsPath = folder.errors;
    ProgramEnd end = endOf(startSheet(start));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signalNumber, SIGXCPU) << readFileBytes(folder.errors);
    EXPECT_EQ(folderListing(folder.dir.path), "labels.txt\nout.pdf\n");
    EXPECT_EQ(readFileBytes(folder.output), "earlier");
}

} // namespace
