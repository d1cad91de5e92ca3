#pragma once
// The whole program with redirected streams that the test holds while it runs: the answers
// from a file, the output into a pipe of one page whose reading end the test keeps, so
// that the run goes only as fast as the test reads.

#include <string>

#include <gtest/gtest.h>
#include <sys/types.h>

#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"

// A pipe's smallest size: one page.
extern const int PAGE;

// A descriptor of the test's that the program does not inherit.
int openForTest(const std::string& path, int flags);

// A USERS.DAT of FEW_USERS times LEE, made once for the tests of this process: enough for
// a run that a one-page output holds back many times. The DOS name of its folder.
constexpr long FEW_USERS = 20000;
const std::string& fewUsers();

// The dots of a whole run, then the summary; after a full row of dots the number does not
// fit on it and starts the next.
std::string dotsThenSummary(long labels);

struct RedirectedLabelRun : testing::Test {
    TempDir folder; // holds data/, the answers and the label file
    SpawnOptions options;
    pid_t program = -1;

    void SetUp() override;
    // Closes the streams the test still holds.
    void TearDown() override;

    // Starts the run over the USERS.DAT in `userDirectory` into labels.txt, its output a
    // pipe of one page; the pipe's reading end, or -1 when it cannot be made.
    int startLabelRun(const std::string& userDirectory);
};
