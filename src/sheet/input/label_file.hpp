#pragma once
// The label file as the passes over it open it.

#include <string>

#include "sheet/base/stdio_file.hpp"

// The label file is read twice (checked and counted first, then set), so it must be a file
// that reads the same the second time. Throws a SheetError (status 1) naming it otherwise,
// or when it cannot be opened.
StdioFile openLabelFile(const std::string& name);
