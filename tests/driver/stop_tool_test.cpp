// The stop after failures of the real label run, with standard output redirected: what
// the report looks like, what the label file holds afterwards, and that no file is left
// open.

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/file_bytes.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/users_dat.hpp"

namespace {

const std::string STOP_TOOL = TAGSMITH_TEST_BINARY_DIR "/stop_tool";
const std::string PROCESSING = "Processing\r\n\r\n";

const UserFields LEE{"Lee Sample", "X", "400 Harbor Road", "Lakeview OH", "44000-1234"};
const UserFields ANA{"Ana Berg", "1", "12 Elm Street", "Greenfield MA", "01301"};

struct StopToolRun : ::testing::Test {
    TempDir folder;

    void SetUp() override { ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0); }

    // The tool with these words, both streams redirected, in the test's folder.
    ProgramRun runTool(std::vector<std::string> words) {
        ProgramOptions options;
        options.workDir = folder.path;
        options.prefix = {STOP_TOOL, "--fds=" + (folder / "fds")};
        // The last word takes the place of the program's name at the end of the line.
        options.prefix.insert(options.prefix.end(), words.begin(), words.end() - 1);
        return runProgram(words.back(), "", options);
    }

    // Descriptors still open at the end that name something in the test's folder.
    std::string descriptorsIntoFolder() {
        std::string listed = readFileBytes(folder / "fds");
        std::string into;
        std::size_t start = 0;
        while (start < listed.size()) {
            std::size_t end = listed.find('\n', start);
            std::string line = listed.substr(start, end - start);
            if (line.find(folder.path) != std::string::npos || line == "cannot list") {
                into += line + "\n";
            }
            start = end == std::string::npos ? listed.size() : end + 1;
        }
        return into;
    }

    void writeUsers(int count) {
        std::string users = usersDat({});
        for (int user = 0; user < count; ++user) {
            users += userRecordBytes(user % 2 == 0 ? LEE : ANA);
        }
        writeFileBytes(folder / "data/USERS.DAT", users);
    }

    static std::string labelsOf(int count) {
        std::string labels;
        for (int user = 0; user < count; ++user) {
            labels += expectedLabel(user % 2 == 0 ? LEE : ANA, false);
        }
        return labels;
    }
};

std::string reportLine(const std::string& message) {
    return "\r\n" + message + " in module TAGSMITH at address 1F4E:[0-9A-F]{4}\r\n";
}

TEST_F(StopToolRun, MissingDirectoryReportsBelowTheLastLineWithoutAKeyWait) {
    ProgramRun run = runTool({"labels", "nowhere", "labels.txt"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::regex_match(run.output, std::regex(PROCESSING + reportLine("Path not found"))))
        << "[" << run.output << "]";
    EXPECT_FALSE(fileExists(folder / "labels.txt"));
    EXPECT_EQ(descriptorsIntoFolder(), "");
}

TEST_F(StopToolRun, FailureAfterSomeLabelsLeavesThemCompleteInTheFile) {
    writeUsers(5);

    // Three labels stay well inside the buffer: only the stop's closing writes them out.
    ProgramRun run = runTool({"labels", "data", "labels.txt", "fail-after=3"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, PROCESSING + "...\r\nIllegal function call in module TAGSMITH at address "
                                       "1F4E:0310\r\n");
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), labelsOf(3));
    EXPECT_EQ(descriptorsIntoFolder(), "");
}

TEST_F(StopToolRun, FullFileIsReportedOnceAndHoldsEverythingUpToTheLimit) {
    // Past the first block of 512 bytes, so that the second one meets the limit.
    writeUsers(30);
    ASSERT_GT(labelsOf(30).size(), 1024U);

    ProgramRun run = runTool({"labels", "data", "labels.txt", "file-size=700"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        std::regex_match(run.output, std::regex(PROCESSING + "\\.+" + reportLine("Disk full"))))
        << "[" << run.output << "]";
    // The closing at the stop fails against the limit as well; that is not reported again.
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), labelsOf(30).substr(0, 700));
    EXPECT_EQ(descriptorsIntoFolder(), "");
}

TEST_F(StopToolRun, TerminationDuringTheRunWritesTheLabelsAndEndsByTheSignal) {
    writeUsers(5);

    ProgramRun run = runTool({"labels", "data", "labels.txt", "term-after=2"});

    EXPECT_EQ(run.signalNumber, SIGTERM);
    EXPECT_EQ(run.output, PROCESSING + "..");
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), labelsOf(2));
}

} // namespace
