#pragma once
// The run's signals. Every signal whose default action ends the process, and every crash,
// removes the one named temporary (if any) before the process dies by it, so that nothing
// is left beside the output. Signals the caller ignored stay ignored, but for a crash of the
// program's own (a real fault, abort()), which ends it all the same. SIGPIPE and SIGXFSZ
// are ignored, so that a reader that went away and a file size limit show as failed writes.

#include <string>

// Installs the dispositions above; the first thing the program does.
void installSheetSignals();

// Names the temporary that a signal must remove: set before the file is created (removing
// a name that does not exist yet is harmless), cleared once it is renamed or removed, so
// that there is no moment when the file exists and is not guarded. Names too long for the
// guard are refused (false): no such name can be created anyway.
bool guardTemporary(const std::string& path);
void releaseTemporary();
