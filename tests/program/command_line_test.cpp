// The arguments the program answers without a run, and the ones it ignores.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "support/run_program.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"

namespace {

// The program started with one argument, its standard input empty.
ProgramRun runWith(const std::string& argument, const TempDir& folder) {
    ProgramOptions options;
    options.workDir = folder.path;
    // runProgram puts the program after this prefix, so the shell sees it as "$0"; exec then makes
    // the exit status the program's own. The argument stands in single quotes and must not contain
    // one.
    options.prefix = {"sh", "-c", "exec \"$0\" '" + argument + "'"};
    return runProgram(TAGSMITH_BINARY, "", options);
}

TEST(CommandLine, HelpAndVersionAnswerWithoutARun) {
    TempDir folder;
    ProgramRun help = runWith("--help", folder);
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match at the very start alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(help.output.rfind("Usage: tagsmith", 0), 0u) << help.output;
    for (const char* text :
         {"Path to USERS.DAT (i.e. c:\\bbs\\data) : ", "Path and filename of output file : ",
          "Would you like the +4 zip code? <y or n> : ", "man tagsmith"}) {
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    }

    ProgramRun version = runWith("--version", folder);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "tagsmith 1.0\n");
}

// The reader has gone before the answer is written: SIGPIPE stays ignored, and the write
// that fails is no failure of the answer.
TEST(CommandLine, HelpAndVersionEndWellWhenTheReaderHasGone) {
    TempDir folder;
    for (const std::string argument : {"--help", "--version"}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        int input = open("/dev/null", O_RDONLY);
        ASSERT_GE(input, 0);
        SpawnOptions options;
        options.workDir = folder.path;
        options.inputFd = input;
        options.outputFd = ends[1];
        options.prefix = {"sh", "-c", "exec \"$0\" " + argument};
        pid_t program = spawnProgram(TAGSMITH_BINARY, options);
        close(ends[1]);
        close(input);

        ProgramEnd end = waitForEnd(program, std::chrono::seconds(20));
        EXPECT_TRUE(end.ended) << argument;
        EXPECT_EQ(end.exitCode, 0) << argument << ", signal " << end.signalNumber;
    }
}

TEST(CommandLine, AnyOtherArgumentIsIgnored) {
    TempDir folder;
    // The program goes on to its banner and first question, then meets the empty input. The
    // end-of-input report shows that a normal run began, and even that ends with exit code 0.
    ProgramRun run = runWith("--labels", folder);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind("- TAGSMITH - by Vornaby", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("Input past end of file"), std::string::npos) << run.output;
}

} // namespace
