#pragma once
// The two arguments the program answers without a run: --help and --version. Any other
// argument is ignored, as it always was.

// Prints the usage or the version to standard output when the arguments ask for one, and
// says so; the terminal is not touched.
bool answeredFromCommandLine(int argc, char** argv);
