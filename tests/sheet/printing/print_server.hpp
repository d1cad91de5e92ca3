#pragma once
// A CUPS server of the test's own: its configuration, spool, logs and Unix socket in the
// test's folder, its queues on file: devices in that folder, so that the system's own
// print service is never used, started or changed. Clients find it by CUPS_SERVER.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

#include "sheet_run.hpp"
#include "support/temp_dir.hpp"

// Where the print server is installed (cups-daemon, cups-client).
constexpr const char* CUPSD = "/usr/sbin/cupsd";
constexpr const char* LPADMIN = "/usr/sbin/lpadmin";

// A PPD that passes PDF through to its file, with Letter and A4 (`defaultPaper` the
// queue's default) and, with `customSizes`, any size from 36 x 36 to 1000 x 2000 pt.
std::string plainPpd(const std::string& defaultPaper, bool customSizes = true);

// The same papers on a printer that takes no PDF (nor anything it can be made into).
std::string noPdfPpd();

struct PrintServer {
    TempDir dir;
    std::string socket = dir / "cups.sock";
    pid_t daemon = -1;

    // Starts cupsd and waits for its socket; throws when it does not come up.
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // A queue printing into out/NAME.pdf, with this PPD; aborts a failed job.
    void addQueue(const std::string& name, const std::string& ppd);

    // The words that run `command` as a client of this server.
    std::vector<std::string> clientWords(const std::vector<std::string>& command) const;
    SheetRun runClient(const std::vector<std::string>& command) const;
    SheetRun runSheet(const std::vector<std::string>& arguments) const;

    std::string printedPath(const std::string& queue) const {
        return dir / ("out/" + queue + ".pdf");
    }

    // How the job ended as the log tells it ("completed", "aborted", "stopped",
    // "canceled"), waited for with a bound; nothing when it did not end within it.
    std::optional<std::string> jobEnd(int job) const;

    // What the server ran the job with, as its log shows the filters' arguments.
    std::string jobArguments(int job) const;
};

// The job's number from the program's "QUEUE: took the document as job N", or 0.
int jobNumberOf(const std::string& errors);

// Whether this machine has the print server; the tests skip without it.
bool havePrintServer();

// A test that needs the print server: skipped, with the reason, where it is not installed.
template <typename Base = testing::Test> struct NeedsPrintServer : Base {
    void SetUp() override {
        if (!havePrintServer()) {
            GTEST_SKIP() << "needs cupsd and lpadmin (cups-daemon, cups-client)";
        }
    }
};
