/*
 * Runs a program to its end and hands back its status with all it wrote. The output goes to files
 * and is read after the wait, since a pipe that nobody drains would block a child that writes
 * much. The run of the sheet program only puts its path before the arguments and takes the same
 * way. The label helpers make the input such runs are given.
 */
#include "sheet_run.hpp"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/command_line.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

SheetRun runCommand(const std::vector<std::string>& words, const std::string& workDir) {
    TempDir streams;
    std::string outputPath = streams / "output";
    std::string errorPath = streams / "errors";
    std::vector<std::string> command = words;
    std::vector<char*> argv = argvOf(command);
    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(workDir.c_str()) < 0) {
            // Leaves without running the exit handlers or flushing the buffers copied from the
            // test.
            _exit(127);
        }
        setsid();
        // A pending alarm survives exec, so a program that hangs is ended by SIGALRM after 120
        // seconds and shows as -1.
        alarm(120);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Without the retry an interrupted wait would leave status at 0, which reads as success.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return SheetRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(outputPath),
                    readFileBytes(errorPath)};
}

SheetRun runSheet(const std::vector<std::string>& arguments, const std::string& workDir) {
    std::vector<std::string> words{TAGSMITH_SHEET_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(words, workDir);
}

std::string labelFileOf(const std::vector<std::vector<std::string>>& labels) {
    std::string bytes;
    for (const auto& lines : labels) {
        // One label of "Ana" alone gives "\r\nAna\r\n\r\n\r\n", so three empty lines part it from
        // the next label.
        bytes += "\r\n";
        for (const std::string& line : lines) {
            bytes += line + "\r\n";
        }
        bytes += "\r\n\r\n";
    }
    return bytes;
}

std::vector<std::string> withLabelFile(std::vector<std::string> arguments,
                                       const std::string& labels) {
    for (std::string& argument : arguments) {
        // Only a whole "@" is replaced; "a@b" stays.
        if (argument == "@") {
            argument = labels;
        }
    }
    return arguments;
}

// The members are initialised in the order declared, so path and bytes are ready here.
LabelFolder::LabelFolder() {
    writeFileBytes(labels, bytes);
}
