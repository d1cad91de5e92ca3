#pragma once
// tagsmith-sheet started in the background, for tests that act while it runs: signals
// left ignored by the caller, standard output a pipe the test reads at its own pace, and
// what its open files show of the temporary it writes.

#include <string>
#include <vector>

#include <sys/types.h>

struct SheetStart {
    std::string binary = TAGSMITH_SHEET_BINARY; // or a program that execs it
    std::vector<std::string> arguments;
    std::string workDir = ".";
    int outputFd = -1;     // standard output; /dev/null when -1
    int ignoredSignal = 0; // ignored by the caller, as nohup or a shell's trap '' leaves it
    std::vector<std::string> environment; // NAME=VALUE, added to the test's
    std::string errorsPath;               // standard error; /dev/null when empty
};

// Forks and starts the program in a session of its own, every other signal at its default
// and none blocked, no core file. Throws when it cannot fork.
pid_t startSheet(const SheetStart& start);

// True once the program holds a file open in `folder` (other than `except`) that has
// bytes in it: its temporary, named or not, is being written. False after the usual wait.
bool waitForTemporaryBytes(pid_t program, const std::string& folder, const std::string& except);

// Labels that keep a run busy for a while: `count` of them, each a little different.
std::string manyLabels(long count);

// The names in a folder, dot files too, sorted, one a line.
std::string folderListing(const std::string& folder);
