// The least a label run on a terminal can cost: the program's own label run, and for each
// label one "." written straight to standard output, no screen kept. Takes the folder of
// USERS.DAT and the label file from its command line; the +4 zip code is asked for, as
// the terminal benchmark answers the program.

#include <cstdio>
#include <string>

#include <unistd.h>

#include "driver/label_run.hpp"
#include "failure/run_error.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_dot_writer user-folder label-file\n");
        return 2;
    }
    bool dotsWritten = true;
    RunState run{};
    try {
        runLabels(run, argv[1], argv[2], true, [&dotsWritten] {
            dotsWritten = write(STDOUT_FILENO, ".", 1) == 1 && dotsWritten;
        });
    } catch (const RunError& error) {
        std::fprintf(stderr, "run failed: %d %s\n", error.code,
                     std::string(runErrorMessage(error.code)).c_str());
        return 1;
    }
    return dotsWritten ? 0 : 1;
}
