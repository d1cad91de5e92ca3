#pragma once
// The three standard streams as the run finds them.

// Opens /dev/null in place of any standard stream that was closed when the program
// started, so that no file the run opens can take its number: a closed standard output
// would otherwise receive the dots inside USERS.DAT or the label file.
void reopenClosedStandardStreams();
