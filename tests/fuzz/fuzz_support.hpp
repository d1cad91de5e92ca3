#pragma once
// Small helpers shared by the fuzz targets: a private folder per process, whole-file reads
// and writes, and the end of a run whose check failed.

#include <string>

// Makes a new folder named `stem`-XXXXXX in /dev/shm (or /tmp where that is missing), once
// per call, removed with everything in it when the process exits normally. Aborts when it
// cannot be made.
std::string makePrivateFolder(const std::string& stem);

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

// Reports the failed check on standard error, removes the private folders and aborts, so
// that the fuzzer keeps the input.
[[noreturn]] void failFuzzCheck(const std::string& what);
