// The whole program with both standard streams redirected: the exact bytes it writes to
// standard output and to the label file, as an operator's script would see them.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <sys/stat.h>

#include "support/file_bytes.hpp"
#include "support/run_program.hpp"
#include "support/sample_users.hpp"
#include "support/temp_dir.hpp"
#include "support/transcript.hpp"
#include "support/users_dat.hpp"

namespace {

using transcript::answers;
using transcript::ASK_DIRECTORY;
using transcript::ASK_LABEL_FILE;
using transcript::ASK_ZIP;
using transcript::BANNER;
using transcript::dialogueUpToRun;
using transcript::dots;
using transcript::summary;

// Strings of 40, 3, 35, 35 and 11 characters, with a different filler letter in each long field,
// so a field cut short or run into its neighbour changes the label.
const UserFields MAX_FIELDS{std::string(40, 'M'), "abc", std::string(35, 'S'), std::string(35, 'C'),
                            "12345-67890"};

// Base of the plain tests and of both parameterised classes. GoogleTest builds a new one for each
// test, so no files or options carry over.
struct RunnerFixture : ::testing::Test {
    TempDir folder;
    ProgramOptions options;

    void SetUp() override {
        options.workDir = folder.path;
        // The directory starts empty: a test that needs users writes the file itself. A failure
        // here keeps the test body from running.
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    }

    // Options are read at the call, so a test that changes them, as the closed output test does,
    // must do so first.
    ProgramRun run(const std::string& input) { return runProgram(TAGSMITH_BINARY, input, options); }
};

using RedirectedRun = RunnerFixture;

TEST_F(RedirectedRun, NormalRunWritesTranscriptAndLabels) {
    // The record of five empty fields ends the run: the LEE after it gets no dot, label or count,
    // so five records give three labels. It is not dropped as a duplicate, since a repeated LEE is
    // labelled in the closed output test.
    std::string users = usersDat({LEE, ANA, MAX_FIELDS, {"", "", "", "", ""}, LEE});
    writeFileBytes(folder / "data/USERS.DAT", users);

    ProgramRun result = run(answers("data", "labels.txt", "y"));

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, dialogueUpToRun("data", "labels.txt", "y") + dots(3) + summary(3));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), expectedLabel(LEE, true) +
                                                        expectedLabel(ANA, true) +
                                                        expectedLabel(MAX_FIELDS, true));
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), users);
}

struct ZipCase {
    std::string name;
    std::string answer;
    bool keepsPlusFour;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ZipAnswer : public RunnerFixture, public ::testing::WithParamInterface<ZipCase> {};

TEST_P(ZipAnswer, OnlyYKeepsThePlusFour) {
    writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE, ANA}));

    ProgramRun result = run(answers("data", "labels.txt", GetParam().answer));

    EXPECT_EQ(result.output,
              dialogueUpToRun("data", "labels.txt", GetParam().answer) + dots(2) + summary(2));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(LEE, GetParam().keepsPlusFour) +
                  expectedLabel(ANA, GetParam().keepsPlusFour));
}

// Only the single character y or Y keeps the plus four. Blanks are not trimmed and "yes" counts as
// no. The names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ZipAnswer,
                         ::testing::Values(ZipCase{"small_y", "y", true},
                                           ZipCase{"capital_Y", "Y", true},
                                           ZipCase{"yes", "yes", false}, ZipCase{"n", "n", false},
                                           ZipCase{"empty", "", false},
                                           ZipCase{"blank_before", " y", false},
                                           ZipCase{"blank_after", "y ", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RedirectedRun, NoUsersCountsZeroAndLeavesAnEmptyLabelFile) {
    // Old contents make the test prove that the label file is emptied even when no label is
    // written.
    writeFileBytes(folder / "labels.txt", "old contents that must go\r\n");

    ProgramRun result = run(answers("data", "labels.txt", "n"));

    EXPECT_EQ(result.output, dialogueUpToRun("data", "labels.txt", "n") + summary(0));
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), "");
    // The missing user file was created empty, under its upper-case name.
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), "");
}

TEST_F(RedirectedRun, EightyOneDotsWrapAndTheSummaryFollowsOnTheirLine) {
    // 2 * 1567 = 3134 zero bytes stand before the first user. They neither end the run nor count:
    // exactly 81 labels are expected.
    std::string users(2 * 1567, '\0');
    for (int user = 0; user < 81; ++user) {
        users += userRecordBytes(ANA);
    }
    // The file and its directory are in lower case while the answer is "DATA", so the run must
    // find both regardless of case.
    writeFileBytes(folder / "data/users.dat", users);

    ProgramRun result = run(answers("DATA", "labels.txt", "Y"));

    EXPECT_EQ(result.output, dialogueUpToRun("DATA", "labels.txt", "Y") + dots(81) + summary(81));
    EXPECT_EQ(readFileBytes(folder / "labels.txt").size(), 81 * expectedLabel(ANA, true).size());
}

// The report line: CR LF, the message and the fixed address form, CR LF.
std::string reportPattern(const std::string& message) {
    // The message enters the expression unescaped, so it must hold no regex metacharacters. The
    // last four hex digits may vary.
    return "\r\n" + message + " in module TAGSMITH at address 1F4E:[0-9A-F]{4}\r\n";
}

void expectEndsWithReport(const std::string& output, const std::string& before,
                          const std::string& message) {
    // Guards the substr below, which throws when its start lies past the end. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_GE(output.size(), before.size());
    EXPECT_EQ(output.substr(0, before.size()), before);
    std::string rest = output.substr(before.size());
    // regex_match must cover the whole rest, so any output after the report fails too.
    EXPECT_TRUE(std::regex_match(rest, std::regex(reportPattern(message))))
        << "after the dialogue: [" << rest << "]";
}

TEST_F(RedirectedRun, MissingDirectoryReportsBelowTheProcessingLine) {
    ProgramRun result = run(answers("nowhere", "labels.txt", "y"));

    EXPECT_EQ(result.exitCode, 0);
    expectEndsWithReport(result.output, dialogueUpToRun("nowhere", "labels.txt", "y"),
                         "Path not found");
    EXPECT_FALSE(fileExists(folder / "labels.txt"));
}

TEST_F(RedirectedRun, EmptyLabelFileNameIsRefusedAfterTheUserFileOpened) {
    ProgramRun result = run(answers("data", "", "y"));

    EXPECT_EQ(result.exitCode, 0);
    expectEndsWithReport(result.output, dialogueUpToRun("data", "", "y"),
                         "Bad file name or number");
    // The user file, created empty, shows the order: it is opened before the label file name is
    // refused.
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), "");
}

TEST_F(RedirectedRun, LabelFileThatIsTheUserFileLeavesItUntouched) {
    std::string users = usersDat({LEE, ANA});
    writeFileBytes(folder / "data/USERS.DAT", users);

    // The answer names the same file with a backslash and other letter case. Opening it for labels
    // would empty the user file, so the match must be found first.
    ProgramRun result = run(answers("data", "DATA\\Users.Dat", "y"));

    expectEndsWithReport(result.output, dialogueUpToRun("data", "DATA\\Users.Dat", "y"),
                         "File already open");
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), users);
}

TEST_F(RedirectedRun, ClosedStandardOutputNeverReachesTheFiles) {
    std::string users = usersDat({LEE, ANA, LEE});
    writeFileBytes(folder / "data/USERS.DAT", users);
    // The shell closes descriptor 1, then exec puts the program in its place. The next file opened
    // could take the free number 1, and dots would land in it.
    options.prefix = {"sh", "-c", "exec \"$0\" >&-"};

    ProgramRun result = run(answers("data", "labels.txt", "y"));

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(readFileBytes(folder / "data/USERS.DAT"), users);
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(LEE, true) + expectedLabel(ANA, true) + expectedLabel(LEE, true));
}

struct EndOfInputCase {
    std::string name;
    std::string input;
    std::string before;
};

class EndOfInput : public RunnerFixture, public ::testing::WithParamInterface<EndOfInputCase> {};

TEST_P(EndOfInput, EndsTheRunAtThatPrompt) {
    ProgramRun result = run(GetParam().input);

    EXPECT_EQ(result.exitCode, 0);
    expectEndsWithReport(result.output, GetParam().before, "Input past end of file");
    EXPECT_FALSE(fileExists(folder / "labels.txt"));
}

// An answer is echoed only once CR LF completes it: "data" alone leaves just the prompt before the
// report, while "data\r\n" appears in full, followed by the next prompt.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EndOfInput,
    ::testing::Values(EndOfInputCase{"no_input", "", BANNER + ASK_DIRECTORY},
                      EndOfInputCase{"unfinished_first", "data", BANNER + ASK_DIRECTORY},
                      EndOfInputCase{"at_second", "data\r\n",
                                     BANNER + ASK_DIRECTORY + "data\r\n" + ASK_LABEL_FILE},
                      EndOfInputCase{"at_third", "data\r\nlabels.txt\r\n",
                                     BANNER + ASK_DIRECTORY + "data\r\n" + ASK_LABEL_FILE +
                                         "labels.txt\r\n" + ASK_ZIP},
                      // Lines ended by LF alone never complete an answer.
                      EndOfInputCase{"lf_only_lines", "data\nlabels.txt\ny\n",
                                     BANNER + ASK_DIRECTORY}),
    [](const auto& info) { return info.param.name; });

TEST_F(RedirectedRun, BreakByteEndsTheRunAfterTheTypedText) {
    // The hex escape ends at "m", which is no hex digit; a letter from a to f there would become
    // part of it. Neither "dat" nor "more" is expected in the output.
    ProgramRun result = run("dat\x03more\r\n");

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, BANNER + ASK_DIRECTORY + "*Break*");
}

} // namespace
