#pragma once
// Writing to the terminal and to standard output, beside the file layer: every write goes
// first, and only one that finds no room waits, in a wait where signals are taken. So a
// dot costs one write whatever the output is.

#include <string_view>

// Writes all of `bytes` to a descriptor that never blocks (one the program opened without
// blocking, a regular file, /dev/null), waiting (signals taken) only while it takes
// nothing. False when a write failed, or when an ending run gave up on an output nobody
// reads.
bool writeAll(int fd, std::string_view bytes);
// The same for a descriptor shared with the caller that may block and cannot be opened
// afresh: each piece waits until the descriptor has room, then goes in one write.
bool writeShared(int fd, std::string_view bytes);

// How standard output is written, settled once at the start from what it is.
enum class OutputWay {
    direct, // never blocks: a regular file, a memory device, a pipe opened afresh
    socket, // each send is made non-blocking by itself
    shared, // may block: waits for room before each piece
};

struct OutputStream {
    int fd;       // where the program writes
    int callerFd; // standard output as the caller gave it; fd when not opened afresh
    OutputWay way;
};

// Standard output (`fd`) as the program writes it. A pipe or FIFO is opened afresh through
// /proc/self/fd as an open file description of the program's own, without blocking, so
// that the caller's descriptor keeps its flags and a full pipe is waited on where signals
// are taken.
OutputStream openOutputStream(int fd);
// Closes what openOutputStream opened; the stream writes to the caller's descriptor after.
void closeOutputStream(OutputStream& stream);
// Writes all of `bytes` as the stream's way has it; false as writeAll.
bool writeToStream(const OutputStream& stream, std::string_view bytes);
