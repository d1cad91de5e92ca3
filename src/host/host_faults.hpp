#pragma once
// The fault decided before each single host call. The program links the file that
// decides none; the test build links one that fails a chosen call on request, so both
// run the same host calls.

#include <cstddef>

enum class HostCall { open, read, write, close, identity, truncate };

struct InjectedFault {
    int error;                // the errno the call reports; 0: it goes through as it is
    std::size_t bytesThrough; // for reads and writes: how much still moves before the error
};

InjectedFault faultBefore(HostCall call);
