// The test build's waits: TAGSMITH_ESCAPE_WAIT_MS and TAGSMITH_KEY_WAIT_PAUSE_MS shorten
// (or lengthen) them; without them they are the program's own.

#include "terminal/delays.hpp"

#include <cstdlib>

namespace {

int fromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return otherwise;
    }
    char* end = nullptr;
    long milliseconds = std::strtol(value, &end, 10);
    return *end == '\0' && milliseconds >= 0 && milliseconds <= 10000
               ? static_cast<int>(milliseconds)
               : otherwise;
}

} // namespace

int escapeWaitMs() {
    static const int wait = fromEnvironment("TAGSMITH_ESCAPE_WAIT_MS", ESCAPE_WAIT_MS);
    return wait;
}

int keyWaitPauseMs() {
    static const int pause = fromEnvironment("TAGSMITH_KEY_WAIT_PAUSE_MS", KEY_WAIT_PAUSE_MS);
    return pause;
}
