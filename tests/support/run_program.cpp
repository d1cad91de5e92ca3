/*
 * Runs a program to its end in a forked child, with files in a temporary folder as its input and
 * output, then reads the output back and tells how the child ended. The files live until the
 * result has been built, as the folder goes when runProgram returns.
 */
#include "support/run_program.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/command_line.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

ProgramRun runProgram(const std::string& binary, const std::string& input,
                      const ProgramOptions& options) {
    TempDir streams;
    writeFileBytes(streams / "input", input);
    std::string outputPath = streams / "output";

    std::vector<std::string> words = options.prefix;
    words.push_back(binary);
    std::vector<char*> argv = argvOf(words);
    // The test's entries come before the inherited ones, so a lookup that takes the first match
    // finds the test's value.
    std::vector<std::string> environment = options.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> envp = argvOf(environment);

    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int in = open((streams / "input").c_str(), O_RDONLY);
        int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            chdir(options.workDir.c_str()) < 0) {
            // Leaves without running the parent's destructors, which would delete the folder still
            // in use. A failed setup and a failed exec both show as exit code 127.
            _exit(127);
        }
        setsid(); // no controlling terminal: the program sees only redirected streams
        // The alarm survives the exec: a program that runs too long is ended by SIGALRM unless it
        // handles or ignores it.
        alarm(static_cast<unsigned>(options.timeoutSeconds));
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramRun run{readFileBytes(outputPath), -1, 0};
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signalNumber = WTERMSIG(status);
    }
    return run;
}
