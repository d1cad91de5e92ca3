#include "failure/open_files.hpp"

#include <array>
#include <utility>

namespace {

// Indexed by OpenFileKind: the user file is closed first, as a normal end does.
std::array<std::function<void()>, 2> openFiles;

std::function<void()>& entryOf(OpenFileKind kind) {
    return openFiles[static_cast<std::size_t>(kind)];
}

} // namespace

void addOpenFile(OpenFileKind kind, std::function<void()> close) {
    entryOf(kind) = std::move(close);
}

void removeOpenFile(OpenFileKind kind) {
    entryOf(kind) = nullptr;
}

bool isFileOpen(OpenFileKind kind) {
    return static_cast<bool>(entryOf(kind));
}

void closeEveryOpenFile() {
    for (std::function<void()>& entry : openFiles) {
        if (!entry) {
            continue;
        }
        std::function<void()> close = std::move(entry);
        entry = nullptr;
        try {
            close();
        } catch (...) {
            // The first report stands; the rest is still closed.
        }
    }
}
