#pragma once
// The host calls of the output that the test build replaces (a second implementation
// of this file) to make faults the host cannot make on request: a file system without
// unnamed temporaries, a device that takes no bytes, a name taken by someone else, a
// close that fails.

#include <cstddef>
#include <string>

#include <sys/types.h>

// An unnamed file in `folder`, open for reading and writing; -1 and errno when the file
// system has none (EOPNOTSUPP, EISDIR) or the folder refuses it.
int openUnnamedFile(const std::string& folder);

// A new file of that name, open for reading and writing, mode 600; -1 and errno (EEXIST
// when the name is taken).
int openNewFile(const std::string& path);

// One write(2): it may take fewer bytes than given.
ssize_t writeOnce(int fd, const unsigned char* bytes, std::size_t count);

// close(2).
int closeFile(int fd);
