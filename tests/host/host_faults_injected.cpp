// The faults of the test build: the call named by TAGSMITH_FAULT fails with the errno it
// names, before the real call goes through. The form is "CALL:N:ERRNO[:BYTES]", several
// joined by ",": the N-th call of CALL (open, read, write, close, identity, truncate)
// fails with ERRNO after moving BYTES bytes (reads and writes only). In place of an
// errno, a crash: SIGSEGV, SIGBUS, SIGFPE or SIGABRT is raised there, EXCEPTION throws an
// exception nobody expects, NOMEMORY throws std::bad_alloc.

#include "host/host_faults.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {
struct ErrnoName {
    std::string_view name;
    int value;
};

constexpr ErrnoName ERRNO_NAMES[] = {
    {"EIO", EIO},       {"ENOMEDIUM", ENOMEDIUM}, {"EMEDIUMTYPE", EMEDIUMTYPE},
    {"EINVAL", EINVAL}, {"EOVERFLOW", EOVERFLOW}, {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},         {"EAGAIN", EAGAIN},
    {"ENOLCK", ENOLCK}, {"ETXTBSY", ETXTBSY},     {"EROFS", EROFS},
    {"EACCES", EACCES}, {"EPERM", EPERM},         {"EMFILE", EMFILE},
    {"ENFILE", ENFILE}, {"EBADF", EBADF},         {"ENAMETOOLONG", ENAMETOOLONG},
    {"ENOENT", ENOENT}, {"ESPIPE", ESPIPE},       {"ENXIO", ENXIO},
};

enum class Crash { none, signal, exception, noMemory };

struct CrashName {
    std::string_view name;
    Crash crash;
    int signalNumber;
};

constexpr CrashName CRASH_NAMES[] = {
    {"SIGSEGV", Crash::signal, SIGSEGV}, {"SIGBUS", Crash::signal, SIGBUS},
    {"SIGFPE", Crash::signal, SIGFPE},   {"SIGABRT", Crash::signal, SIGABRT},
    {"EXCEPTION", Crash::exception, 0},  {"NOMEMORY", Crash::noMemory, 0},
};

constexpr std::string_view CALL_NAMES[] = {"open",  "read",     "write",
                                           "close", "identity", "truncate"};

struct Fault {
    HostCall call = HostCall::open;
    long callNumber = 0;
    int error = 0;
    Crash crash = Crash::none;
    int signalNumber = 0;
    std::size_t bytesThrough = 0;
};

// One "CALL:N:ERRNO[:BYTES]"; a fault with error 0 when it names nothing known.
Fault parseOne(const std::string& text) {
    Fault fault;
    std::size_t first = text.find(':');
    std::size_t second = text.find(':', first + 1);
    std::size_t third = text.find(':', second + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return fault;
    }
    std::string call = text.substr(0, first);
    auto named = std::find(std::begin(CALL_NAMES), std::end(CALL_NAMES), call);
    if (named == std::end(CALL_NAMES)) {
        return fault;
    }
    fault.call = static_cast<HostCall>(named - std::begin(CALL_NAMES));
    fault.callNumber = std::atol(text.substr(first + 1, second - first - 1).c_str());
    std::string name = text.substr(second + 1, third - second - 1);
    for (const ErrnoName& entry : ERRNO_NAMES) {
        if (entry.name == name) {
            fault.error = entry.value;
        }
    }
    for (const CrashName& entry : CRASH_NAMES) {
        if (entry.name == name) {
            fault.crash = entry.crash;
            fault.signalNumber = entry.signalNumber;
            fault.error = EIO; // not reached: the crash comes first
        }
    }
    if (third != std::string::npos) {
        fault.bytesThrough = std::strtoul(text.c_str() + third + 1, nullptr, 10);
    }
    return fault;
}

std::vector<Fault> parseFaults() {
    std::vector<Fault> faults;
    const char* setting = std::getenv("TAGSMITH_FAULT");
    std::string text = setting != nullptr ? setting : "";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find(',', start), text.size());
        if (Fault fault = parseOne(text.substr(start, end - start)); fault.error != 0) {
            faults.push_back(fault);
        }
        start = end + 1;
    }
    return faults;
}

void crash(const Fault& fault) {
    switch (fault.crash) {
    case Crash::none:
        return;
    case Crash::signal:
        std::raise(fault.signalNumber);
        return;
    case Crash::exception:
        throw std::runtime_error("injected failure");
    case Crash::noMemory:
        throw std::bad_alloc();
    }
}

} // namespace

InjectedFault faultBefore(HostCall call) {
    static const std::vector<Fault> faults = parseFaults();
    static std::array<long, std::size(CALL_NAMES)> calls{};
    long number = ++calls[static_cast<std::size_t>(call)];
    for (const Fault& fault : faults) {
        if (fault.call == call && fault.callNumber == number) {
            crash(fault);
            return {fault.error, fault.bytesThrough};
        }
    }
    return {0, 0};
}
