// A run that is stopped as its drawn document goes to the print server: by a signal, which
// ends it by its default action (as while the document is written) once its job is
// cancelled, or by the server dropping the connection (status 2). Nothing is left.

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include "print_server.hpp"
#include "sheet_process.hpp"
#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/spawned_program.hpp"

namespace {

constexpr std::chrono::seconds RUN_WAIT{120};
// A document of several hundred kilobytes, drawn for a while.
constexpr long LARGE_DOCUMENT_LABELS = 20000;

struct SendingCase {
    std::string name;
    int signalNumber; // sent to the program; 0: the server reloads, dropping the connection
    bool withFile;    // -o kept.pdf as well
};

// Whether the process sleeps in poll(2), as libcups waits on its server.
bool waitsOnItsServer(pid_t process) {
    std::string path = "/proc/" + std::to_string(process) + "/syscall";
    std::string call = fileExists(path) ? readFileBytes(path) : "";
    std::vector<long> polls{SYS_ppoll};
#ifdef SYS_poll
    polls.push_back(SYS_poll);
#endif
    for (long number : polls) {
        if (call.starts_with(std::to_string(number) + " ")) {
            return true;
        }
    }
    return false;
}

// The program, started on a large document, with its print server held (SIGSTOP) as it
// asks for its job: its document is drawn, and it waits on the server, which takes the job
// and the document once `release` lets it go on.
struct HeldServerRun {
    PrintServer server;
    std::string temporaries = server.dir / "tmp";
    pid_t program = -1;

    explicit HeldServerRun(bool withFile) {
        server.addQueue("labels", plainPpd("Letter"));
        writeFileBytes(server.dir / "labels.txt", manyLabels(LARGE_DOCUMENT_LABELS));
        EXPECT_EQ(runCommand({"mkdir", temporaries}).exitCode, 0);
        SheetStart start;
        start.arguments = {"labels.txt", "--printer", "labels"};
        if (withFile) {
            start.arguments.insert(start.arguments.end(), {"-o", "kept.pdf"});
        }
        start.workDir = server.dir.path;
        start.environment = {"CUPS_SERVER=" + server.socket,
                             "CUPS_SERVERROOT=" + (server.dir / "etc"), "HOME=" + server.dir.path,
                             "TMPDIR=" + temporaries};
        start.errorsPath = server.dir / "errors";
        program = startSheet(start);
    }

    // False when a step did not come within its wait.
    bool holdAsTheJobIsAskedFor(bool withFile) const {
        std::string folder = withFile ? server.dir.path : temporaries;
        // Drawing: the queue is found and its paper known.
        if (!waitForTemporaryBytes(program, folder, server.dir / "labels.txt")) {
            return false;
        }
        kill(server.daemon, SIGSTOP);
        return eventually([&] { return waitsOnItsServer(program); }, RUN_WAIT);
    }

    void release() const { kill(server.daemon, SIGCONT); }
};

class StoppedSending : public NeedsPrintServer<testing::TestWithParam<SendingCase>> {};

TEST_P(StoppedSending, CancelsTheJobAndLeavesNothing) {
    const SendingCase& row = GetParam();
    HeldServerRun run(row.withFile);
    bool held = run.holdAsTheJobIsAskedFor(row.withFile);
    if (row.signalNumber != 0) {
        kill(run.program, row.signalNumber);
    } else {
        kill(run.server.daemon, SIGHUP); // taken once it goes on: it closes every connection
    }
    run.release();
    ProgramEnd end = waitForEnd(run.program, RUN_WAIT);
    ASSERT_TRUE(held);

    std::string errors = readFileBytes(run.server.dir / "errors");
    if (row.signalNumber != 0) {
        EXPECT_EQ(end.signalNumber, row.signalNumber) << errors;
        EXPECT_EQ(errors, "");
        EXPECT_EQ(run.server.jobEnd(1), "canceled");
    } else {
        // The server drops the connection before it makes the job.
        EXPECT_EQ(end.exitCode, 2);
        EXPECT_TRUE(
            errors.starts_with("tagsmith-sheet: labels: lost the connection to the print server: "))
            << errors;
        EXPECT_FALSE(std::regex_search(readFileBytes(run.server.dir / "log/error_log"),
                                       std::regex("\\[Job [0-9]+\\] Queued")));
    }
    EXPECT_EQ(folderListing(run.temporaries), "");
    EXPECT_FALSE(fileExists(run.server.dir / "kept.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Sending, StoppedSending,
                         testing::Values(SendingCase{"Interrupt", SIGINT, false},
                                         SendingCase{"Termination", SIGTERM, false},
                                         SendingCase{"HangUpWithAFile", SIGHUP, true},
                                         SendingCase{"ConnectionDropped", 0, false}),
                         CaseName());

} // namespace
