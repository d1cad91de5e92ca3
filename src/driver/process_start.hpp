#pragma once
// The process as the run finds it, made safe before anything else: the standard streams
// and the signals.

// Opens /dev/null in place of any standard stream that was closed when the program
// started, so that no file the run opens can take its number: a closed standard output
// would otherwise receive the dots inside USERS.DAT or the label file. Then installs the
// run's signal handling.
void startProcess();
