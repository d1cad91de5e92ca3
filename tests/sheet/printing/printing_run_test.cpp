// Printing that fails: no server, no such queue, a queue that refuses the job, one that
// refuses the document, one that has no paper of the page's size, no default queue. Each
// ends with status 2 and its reason, and leaves nothing: no output file, no temporary, no
// job but a cancelled one. Also the options that cannot go with printing, the lp options
// shown for printing by hand, and the user's default destination.

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print_server.hpp"
#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"

namespace {

const std::string ONE_LABEL = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});
const std::string CUPSREJECT = "/usr/sbin/cupsreject";
const std::string CUPSDISABLE = "/usr/sbin/cupsdisable";

// A roll of 10 x 10 mm, below the queue's least custom size of 36 pt.
const std::string TINY_ROLL =
    "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
    "  <Template brand=\"Own\" part=\"Tiny\" size=\"Other\" width=\"10mm\" height=\"10mm\" "
    "_description=\"Test\">\n"
    "    <Label-rectangle id=\"0\" width=\"10mm\" height=\"10mm\" round=\"0\">\n"
    "      <Markup-margin size=\"0\"/>\n"
    "      <Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\" dx=\"10mm\" dy=\"10mm\"/>\n"
    "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n";

enum class Queue { none, plain, rejecting, noPdf, noCustomSizes };

struct FailureCase {
    std::string name;
    Queue queue;                       // the queue "labels", if any
    std::vector<std::string> printing; // the options that print
    std::vector<std::string> sheet;    // "@": the test's folder, which has a tiny roll
    std::string message;               // the line on standard error
    bool jobCancelled;                 // the server took the job, then refused the document
    std::string server = "";           // CUPS_SERVER for the program, when not the test's server
};

void addQueue(PrintServer& server, Queue queue) {
    if (queue == Queue::none) {
        return;
    }
    bool custom = queue != Queue::noCustomSizes;
    server.addQueue("labels", queue == Queue::noPdf ? noPdfPpd() : plainPpd("Letter", custom));
    if (queue == Queue::rejecting) {
        ASSERT_EQ(server.runClient({CUPSREJECT, "labels"}).exitCode, 0);
    }
}

class PrintFailures : public NeedsPrintServer<testing::TestWithParam<FailureCase>> {};

TEST_P(PrintFailures, EndWithTheReasonAndLeaveNothing) {
    const FailureCase& row = GetParam();
    PrintServer server;
    addQueue(server, row.queue);
    writeFileBytes(server.dir / "labels.txt", ONE_LABEL);
    writeFileBytes(server.dir / "tiny.xml", TINY_ROLL);
    std::string temporaries = server.dir / "tmp";
    ASSERT_EQ(runCommand({"mkdir", temporaries}).exitCode, 0);
    std::vector<std::string> command{"env", "TMPDIR=" + temporaries};
    if (!row.server.empty()) {
        command.push_back("CUPS_SERVER=" + row.server);
    }
    command.insert(command.end(), {TAGSMITH_SHEET_BINARY, "labels.txt", "-o", "out.pdf"});
    std::vector<std::string> sheet = withLabelFile(row.sheet, server.dir.path);
    command.insert(command.end(), sheet.begin(), sheet.end());
    command.insert(command.end(), row.printing.begin(), row.printing.end());
    SheetRun run = server.runClient(command);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + row.message + "\n");
    EXPECT_FALSE(fileExists(server.dir / "out.pdf"));
    EXPECT_EQ(folderListing(temporaries), "");
    std::string log = readFileBytes(server.dir / "log/error_log");
    if (row.jobCancelled) {
        EXPECT_EQ(server.jobEnd(1), "canceled");
    } else {
        EXPECT_FALSE(std::regex_search(log, std::regex("\\[Job [0-9]+\\] Queued")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PrintFailures,
    testing::Values(
        FailureCase{"NoServer",
                    Queue::plain,
                    {"--printer", "labels"},
                    {"-t", "Avery 5160"},
                    "print server: none answers at /nonexistent/cups.sock",
                    false,
                    "/nonexistent/cups.sock"},
        FailureCase{"NoSuchQueue",
                    Queue::plain,
                    {"--printer", "nosuch"},
                    {"-t", "Avery 5160"},
                    "nosuch: no such queue on the print server",
                    false},
        FailureCase{"NoDefaultQueue",
                    Queue::plain,
                    {"--print"},
                    {"-t", "Avery 5160"},
                    "--print: the print server has no default queue; name one with --printer",
                    false},
        FailureCase{"RefusedJob",
                    Queue::rejecting,
                    {"--printer", "labels"},
                    {"-t", "Avery 5160"},
                    "labels: refused the job: Destination \"labels\" is not accepting jobs",
                    false},
        FailureCase{"RefusedDocument",
                    Queue::noPdf,
                    {"--printer", "labels"},
                    {"-t", "Avery 5160"},
                    "labels: refused the document: Unsupported document-format "
                    "\"application/pdf\"; job 1 is cancelled",
                    true},
        FailureCase{"NoPaperOfThePageSize",
                    Queue::noCustomSizes,
                    {"--printer", "labels"},
                    {"-t", "Dymo 99010"},
                    "labels: takes no paper of 28.0 x 89.0 mm, the page's size",
                    false},
        FailureCase{"PageSmallerThanItsCustomSizes",
                    Queue::plain,
                    {"--printer", "labels"},
                    {"--templates", "@", "-t", "Own Tiny", "--clip"},
                    "labels: takes no paper of 10.0 x 10.0 mm, the page's size",
                    false}),
    CaseName());

// The options that cannot go with printing are refused before anything is done.
TEST(PrintOptions, StandardOutputCannotGoWithPrinting) {
    LabelFolder folder;
    for (const char* printing : {"--print", "--printer=labels"}) {
        SheetRun run = runSheet({folder.labels, printing, "-o", "-"});
        EXPECT_EQ(run.exitCode, 1) << printing;
        EXPECT_EQ(run.errors, "tagsmith-sheet: --output: '-' cannot go with --printer or --print "
                              "(see tagsmith-sheet --help)\n");
        EXPECT_EQ(run.output, "");
    }
}

struct LpOptionsCase {
    std::string name;
    std::string sheet;
    std::string options;
};

class LpOptions : public testing::TestWithParam<LpOptionsCase> {};

// Without a queue to ask, the paper's common name, else its size.
TEST_P(LpOptions, ArePrintedForThePage) {
    SheetRun run = runSheet({"--print-options", "-t", GetParam().sheet});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output,
              GetParam().options + " -o print-scaling=none -o orientation-requested=3\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LpOptions,
    testing::Values(LpOptionsCase{"Letter", "Avery 5160", "-o PageSize=Letter"},
                    LpOptionsCase{"A4", "Avery L7163", "-o PageSize=A4"},
                    LpOptionsCase{"Roll", "Dymo 99010", "-o PageSize=Custom.28.000x89.000mm"}),
    CaseName());

using QueuePrintOptions = NeedsPrintServer<>;

TEST_F(QueuePrintOptions, AreTheQueuesOwnWithAQueue) {
    PrintServer server;
    server.addQueue("labels", plainPpd("A4"));
    SheetRun run = server.runSheet({"--print-options", "-t", "Dymo 99010", "--printer", "labels"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "-d labels -o PageSize=Custom.28.000x89.000mm -o print-scaling=none -o "
                          "orientation-requested=3\n");
}

TEST(PrintOptions, NeitherReadALabelFileNorWriteADocument) {
    LabelFolder folder;
    SheetRun withFile = runSheet({"--print-options", folder.labels});
    EXPECT_EQ(withFile.exitCode, 1);
    EXPECT_EQ(withFile.errors, "tagsmith-sheet: " + folder.labels +
                                   ": --print-options takes no label file (see tagsmith-sheet "
                                   "--help)\n");
    SheetRun withOutput = runSheet({"--print-options", "-o", folder.dir / "out.pdf"});
    EXPECT_EQ(withOutput.exitCode, 1);
    EXPECT_FALSE(fileExists(folder.dir / "out.pdf"));
}

using DefaultPrinting = NeedsPrintServer<>;

// --print takes the user's default destination, here the server's.
TEST_F(DefaultPrinting, GoesToTheDefaultDestination) {
    PrintServer server;
    server.addQueue("labels", plainPpd("Letter"));
    ASSERT_EQ(server.runClient({LPADMIN, "-d", "labels"}).exitCode, 0);
    writeFileBytes(server.dir / "labels.txt", ONE_LABEL);
    SheetRun run = server.runSheet({"labels.txt", "--print"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "tagsmith-sheet: labels: took the document as job 1\n");
    EXPECT_EQ(server.jobEnd(1), "completed");
    EXPECT_TRUE(fileExists(server.printedPath("labels")));
    EXPECT_FALSE(fileExists(server.dir / "labels.pdf"));
}

using PrintingWithAFile = NeedsPrintServer<>;

// The server took the document, then the file failed: the run fails, and the job goes too.
TEST_F(PrintingWithAFile, ThatFailsTakesTheJobWithIt) {
    PrintServer server;
    server.addQueue("labels", plainPpd("Letter"));
    // Its jobs wait, so that this one is still there to be cancelled.
    ASSERT_EQ(server.runClient({CUPSDISABLE, "labels"}).exitCode, 0);
    writeFileBytes(server.dir / "labels.txt", ONE_LABEL);
    SheetRun run = server.runSheet({"labels.txt", "--printer", "labels", "-o", "/dev/full"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "tagsmith-sheet: /dev/full: cannot be written: No space left on device; "
                          "job 1 is cancelled\n");
    EXPECT_EQ(server.jobEnd(1), "canceled");
}

} // namespace
