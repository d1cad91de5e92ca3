#pragma once
// Starts tagsmith-sheet (or a poppler tool) with arguments, its standard output and error
// caught in files, standard input empty, and no terminal.

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

struct SheetRun {
    int exitCode; // -1 when ended by a signal
    std::string output;
    std::string errors;
};

SheetRun runCommand(const std::vector<std::string>& words, const std::string& workDir = ".");

// tagsmith-sheet with these arguments.
SheetRun runSheet(const std::vector<std::string>& arguments, const std::string& workDir = ".");

// The arguments of a table's row, each "@" in them replaced by the label file's name.
std::vector<std::string> withLabelFile(std::vector<std::string> arguments,
                                       const std::string& labels);

// Labels of three lines each, as tagsmith writes them.
std::string labelFileOf(const std::vector<std::vector<std::string>>& labels);

// A folder of the test's own holding `labels`, a label file of one label (`bytes`), for
// the runs whose labels do not matter.
struct LabelFolder {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    std::string bytes = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});
    LabelFolder();
};
