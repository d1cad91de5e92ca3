#include "driver/command_line.hpp"

#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view USAGE =
    "Usage: tagsmith [--help | --version]\n"
    "\n"
    "Writes a mailing label for every user of a bulletin-board system's USERS.DAT.\n"
    "It asks three questions:\n"
    "  Path to USERS.DAT (i.e. c:\\bbs\\data) : the folder that holds USERS.DAT\n"
    "  Path and filename of output file : the label file to write\n"
    "  Would you like the +4 zip code? <y or n> : y or Y keeps the +4 part\n"
    "then shows one dot per label and the number of labels written.\n"
    "Answers may be piped in, each ending in CR LF.\n"
    "\n"
    "The manual page tells the rest: man tagsmith (in the sources: man -l doc/tagsmith.1).\n";

} // namespace

bool answeredFromCommandLine(int argc, char** argv) {
    // A reader that has gone makes the answer's write fail, as every write of the program
    // does, and the answer still ends with status 0.
    std::signal(SIGPIPE, SIG_IGN);
    for (int index = 1; index < argc; ++index) {
        std::string_view argument = argv[index];
        if (argument == "--help") {
            std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("tagsmith %s\n", TAGSMITH_VERSION);
            return true;
        }
    }
    return false;
}
