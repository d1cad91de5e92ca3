#pragma once
// The single calls onto the host under the file layer, each handing back the host's error
// number. The file layer wraps them in its loops (short transfers, interruptions, waits);
// each asks host_faults first, so that the test build can fail a chosen call.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/files.hpp"

OpenResult callOpen(const std::string& path, int flags);
TransferResult callPread(int fd, unsigned char* buffer, std::size_t size, std::int64_t position);
TransferResult callWrite(int fd, const unsigned char* bytes, std::size_t size);
int callClose(int fd);
int callFstat(int fd, FileIdentity& identity);
int callTruncate(int fd);
