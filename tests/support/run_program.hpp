#pragma once
// Starts a program as the operator would with both standard streams redirected: the input
// bytes from a file, the output into a file. No terminal is involved.

#include <string>
#include <vector>

struct ProgramRun {
    std::string output; // everything written to standard output
    int exitCode;       // -1 when ended by a signal
    int signalNumber;   // the ending signal, 0 otherwise
};

struct ProgramOptions {
    std::string workDir = ".";
    std::vector<std::string> prefix; // e.g. {"setpriv", "--reuid=65534", ...} before the binary
    std::vector<std::string> environment; // extra NAME=value entries
    int timeoutSeconds = 60;
};

ProgramRun runProgram(const std::string& binary, const std::string& input,
                      const ProgramOptions& options = {});
