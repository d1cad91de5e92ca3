#pragma once
// The command line of tagsmith-sheet, checked value by value.

#include <optional>
#include <string>

#include "sheet/document/drawing.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/templates/template_choice.hpp"
#include "sheet/typesetting/turning.hpp"
#include "sheet/typesetting/type_limits.hpp"

struct Options {
    bool help = false;
    bool version = false;
    bool listTemplates = false;
    std::string listText; // what listed sheets must contain
    std::string labelFile;
    std::string output; // empty: the label file's name with the format's extension
    std::optional<PageFormat> chosenFormat; // --format
    PageFormat format = PageFormat::pdf;    // what is written: chosen, else by the name
    std::string templateName = DEFAULT_TEMPLATE;
    std::string templatesFolder = TAGSMITH_TEMPLATES_DIR;
    std::string encoding = DEFAULT_ENCODING;
    bool lenient = false;
    bool keepEmptyLines = false;
    bool uppercase = false;      // every label in capitals, as the post prefers
    bool clip = false;           // a label that does not fit is clipped, not refused
    bool wrap = true;            // a line too long at the least size is broken at a space
    bool sameSize = false;       // every label at the size of the one that needs the smallest
    Turn turn = Turn::automatic; // a label's text turned to run along a tall label
    bool outline = false;
    bool testPage = false;
    std::string font = DEFAULT_FONT;
    std::optional<double> margin; // the text's inner margin; else the template's or 1/16 in
    long start = 1;
    long copies = 1;
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1;
    double scaleY = 1;
    double maxFontSize = DEFAULT_MAX_FONT_SIZE;
    std::optional<double> minFontSize;        // --min-font-size as given
    double leastFontSize = POSTAL_LEAST_SIZE; // the least a label is set at
    bool printing = false;     // --printer or --print: the document goes to a print queue
    std::string printer;       // that queue; empty: the user's default destination
    bool printOptions = false; // the `lp` options for the page instead of a document
};

constexpr long MOST_COPIES = 1000;
// The furthest first position taken before the sheet is known; the sheet's own count of
// labels is checked once it is.
constexpr long LAST_START = 1000;
constexpr double LARGEST_OFFSET = 72.0; // an inch each way
constexpr double LARGEST_MARGIN = 72.0;
// A printer's drift is a few per cent; more is a mistake in the value.
constexpr double SMALLEST_SCALE = 0.9;
constexpr double LARGEST_SCALE = 1.1;

// Throws a SheetError (status 1) naming the option for a value it cannot take, or the
// output for a name that asks for a format not written (.eps, .svg, .png) without --format.
Options parseOptions(int argc, char** argv);

std::string helpText();
std::string versionText();

// The output's name when none is given: the label file's name with its extension (if any)
// replaced by the format's (".pdf" or ".ps"); for the test page "test-page.pdf" or ".ps";
// empty when the document is printed, which then writes no file.
std::string defaultOutputName(const Options& options);
