#pragma once
// Line entry: a prompt, then an in-place line editor until Enter. The editor changes the
// screen model as it acts on each key and shows a key's whole echo at once, when it next
// waits for a key, so that an echo costs only what changed on the screen.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "terminal/keys.hpp"

constexpr std::size_t MAX_ANSWER_LENGTH = 255;
constexpr std::size_t MAX_PENDING = 16;

struct LineEntry {
    std::string line;
    std::size_t editPos;
    bool insertMode;
    std::string pending; // typed but not yet placed into line
    int startRow;        // where the line begins on the screen; below 1 once scrolled away
    int startColumn;
};

// Shows the prompt and returns the fresh entry that begins after it.
LineEntry beginLineEntry(Console& console, std::string_view prompt);

// Shows the prompt and returns the answer typed at it; none when a SIGTERM or SIGHUP came
// while a key was awaited, for the caller to end the run by it. A break throws
// BreakKeyPressed; the end of redirected input raises RunError 62.
std::optional<std::string> promptedLineEntry(Console& console, std::string_view prompt);

enum class EntryStep { goOn, enter, breakKey, endOfInput };

// One key acted on as the key table says; for tests that drive the editor with keys.
EntryStep actOnKey(Console& console, LineEntry& entry, Key key);
