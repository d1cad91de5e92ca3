#pragma once
// A program started on a pseudo-terminal, the benchmark acting as its terminal: the size
// is set before the program starts, in a UTF-8 locale with an xterm's TERM.

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <pty.h>
#include <unistd.h>

struct PseudoTerminal {
    int master = -1;  // the terminal's side
    pid_t child = -1; // the program; -1 when it could not be started
};

inline PseudoTerminal startOnPseudoTerminal(std::vector<std::string> arguments,
                                            unsigned short width, unsigned short height) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = height;
    size.ws_col = width;
    PseudoTerminal terminal;
    terminal.child = forkpty(&terminal.master, nullptr, nullptr, &size);
    if (terminal.child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        execv(argv[0], argv.data());
        _exit(127);
    }
    return terminal;
}

// Keys typed at the terminal, all of them unless the program's side has gone.
inline void typeOnPseudoTerminal(int master, std::string_view keys) {
    while (!keys.empty()) {
        ssize_t written = write(master, keys.data(), keys.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}
