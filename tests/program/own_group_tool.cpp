// Starts a command as a shell with job control starts a foreground job: in a process group
// of its own, in the terminal's foreground, its parent in the same session. A SIGTSTP then
// stops it, as the system stops a job (a group that is not orphaned).
//
//   own_group_tool COMMAND [ARGUMENT...]

#include <csignal>
#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: own_group_tool COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    setpgid(0, 0);
    // Taking the foreground from the background is refused by a stop otherwise.
    std::signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    std::signal(SIGTTOU, SIG_DFL);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
