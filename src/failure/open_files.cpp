#include "failure/open_files.hpp"

#include <utility>

namespace {

template <typename Files> auto& entryOf(Files& files, OpenFileKind kind) {
    return kind == OpenFileKind::userFile ? files.userFile : files.labelFile;
}

// Taken off the list before it is called, so that a close entered again finds nothing.
void closeListed(std::function<void()>& entry) {
    if (!entry) {
        return;
    }
    std::function<void()> close = std::move(entry);
    entry = nullptr;
    try {
        close();
    } catch (...) {
        // The first report stands; the rest is still closed.
    }
}

} // namespace

void addOpenFile(OpenFiles& files, OpenFileKind kind, std::function<void()> close) {
    entryOf(files, kind) = std::move(close);
}

void removeOpenFile(OpenFiles& files, OpenFileKind kind) {
    entryOf(files, kind) = nullptr;
}

bool isFileOpen(const OpenFiles& files, OpenFileKind kind) {
    return static_cast<bool>(entryOf(files, kind));
}

void closeEveryOpenFile(OpenFiles& files) {
    // The user file first, as a normal end does.
    closeListed(files.userFile);
    closeListed(files.labelFile);
}
