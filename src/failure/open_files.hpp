#pragma once
// The list of open files: each file is put on it when opened and taken off when closed, so
// that a stop can close whatever is still open, each file the way its own close would.

#include <functional>

enum class OpenFileKind { userFile, labelFile };

// One entry per file of a run, empty while that file is not open. The run keeps the list
// beside its files, so a stop finds them after a failure has left every step.
struct OpenFiles {
    std::function<void()> userFile;
    std::function<void()> labelFile;
};

void addOpenFile(OpenFiles& files, OpenFileKind kind, std::function<void()> close);
void removeOpenFile(OpenFiles& files, OpenFileKind kind);
bool isFileOpen(const OpenFiles& files, OpenFileKind kind);

// Closes every listed file, user file first. A failure while closing, whatever is thrown,
// is not reported again (the first report stands) and the rest is still closed. The list is empty
// after.
void closeEveryOpenFile(OpenFiles& files);
