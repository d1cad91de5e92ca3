#pragma once
// The command line of tagsmith-sheet, checked value by value.

#include <string>

struct Options {
    bool help = false;
    bool version = false;
    bool listTemplates = false;
    std::string listText; // what listed sheets must contain
    std::string labelFile;
    std::string output; // empty: the label file's name with .pdf
    std::string templateName = "Avery 5160";
    std::string templatesFolder = TAGSMITH_TEMPLATES_DIR;
    std::string encoding = "CP437";
    bool lenient = false;
    bool outline = false;
    long start = 1;
    long copies = 1;
    double offsetX = 0;
    double offsetY = 0;
    double maxFontSize = 10;
};

constexpr long MOST_COPIES = 1000;
constexpr double LARGEST_OFFSET = 72.0; // an inch each way
constexpr double LARGEST_FONT_SIZE = 72.0;

// Throws a SheetError (status 1) naming the option for a value it cannot take.
Options parseOptions(int argc, char** argv);

std::string helpText();
std::string versionText();

// The label file's name with its extension (if any) replaced by ".pdf".
std::string defaultOutputName(const std::string& labelFile);
