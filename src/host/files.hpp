#pragma once
// The lowest file layer: thin calls onto the host that hand back the host's error number
// (errno, 0 for success). The user file and the label file each turn it into their own
// codes. Below it, the single host calls ask host_faults first, so that tests can inject
// faults the host cannot make.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

struct OpenResult {
    int fd;    // -1 on failure
    int error; // errno, 0 on success
};

struct TransferResult {
    std::size_t count;           // bytes moved before the end or the failure
    int error;                   // errno, 0 when all went well (also at the end of a file)
    bool endingWaitOver = false; // a run ending by a signal gave up waiting for room
};

struct FileIdentity {
    dev_t device;
    ino_t inode;
    mode_t mode;
};

// open(2) with the given flags; a file it creates gets mode 0666 less the umask.
OpenResult hostOpen(const std::string& path, int flags);

// Reads up to `size` bytes from `position` with positioned reads, retrying short reads and
// interruptions, until `size` bytes arrived, the file ended, or a read failed.
TransferResult hostReadAt(int fd, unsigned char* buffer, std::size_t size, std::int64_t position);

// Writes all `size` bytes, retrying short writes and interruptions, until done or failed,
// or until a run ending by a signal gave up waiting for room (endingWaitOver).
TransferResult hostWrite(int fd, const unsigned char* bytes, std::size_t size);

// close(2); the errno of a failed close, 0 otherwise.
int hostClose(int fd);

// fstat(2) of an open file: 0, or the errno.
int hostIdentity(int fd, FileIdentity& identity);

// Empties an open regular file: 0, or the errno.
int hostTruncate(int fd);
