#pragma once
// The list of open files: each file is put on it when opened and taken off when closed, so
// that a stop can close whatever is still open, each file the way its own close would.

#include <functional>

enum class OpenFileKind { userFile, labelFile };

void addOpenFile(OpenFileKind kind, std::function<void()> close);
void removeOpenFile(OpenFileKind kind);
bool isFileOpen(OpenFileKind kind);

// Closes every listed file, user file first. A failure while closing, whatever is thrown,
// is not reported again (the first report stands) and the rest is still closed. The list is empty
// after.
void closeEveryOpenFile();
