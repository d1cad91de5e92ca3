// tagsmith-sheet: sets the labels of a label file on sheets of labels, as PDF or PostScript.
// Data flows one way: label file -> labels -> places on pages -> pages.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <strings.h>
#include <sys/stat.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/base/stdio_file.hpp"
#include "sheet/document/document_title.hpp"
#include "sheet/document/drawing.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/document/progress.hpp"
#include "sheet/document/test_page.hpp"
#include "sheet/document/viewer_preferences.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/options.hpp"
#include "sheet/output/output_file.hpp"
#include "sheet/output/signals.hpp"
#include "sheet/templates/templates.hpp"
#include "sheet/typesetting/label_font.hpp"
#include "sheet/typesetting/text_fit.hpp"

namespace {

constexpr std::size_t CLOSEST_SHOWN = 5;
constexpr long MOST_CLIPPED_NAMED = 10;

void report(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "tagsmith-sheet: %s: %s\n", subject.c_str(), message.c_str());
}

// The label file is read twice (checked and counted first, then set), so it must be a file
// that reads the same the second time.
StdioFile openLabelFile(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw SheetError{BAD_INPUT, name, "is not a regular file"};
    }
    StdioFile file(std::fopen(name.c_str(), "rb"));
    if (!file) {
        throw SheetError{BAD_INPUT, name, std::string("cannot be opened: ") + std::strerror(errno)};
    }
    return file;
}

LabelReading readingOf(const Options& options) {
    return LabelReading{options.encoding, false, options.keepEmptyLines};
}

// What the first reading of every label found: how to read them, how many there are, and
// (when asked for) which would be clipped and the smallest size any of them needs.
struct Survey {
    LabelReading reading;
    long labels = 0;
    long clipped = 0;
    std::vector<std::string> clippedNamed; // the first few, for --strict
    double smallestSize = LARGEST_FONT_SIZE;
};

// The place the fit is made for: every label of a sheet has the same size.
Rect fitArea(const SheetGeometry& sheet, const LayoutChoice& choice) {
    return textArea(sheet, placeOf(sheet, choice, 0, 0).label);
}

// How a label that does not fit is named; only the first few are, the rest are counted.
std::string clippedLabel(const Label& label) {
    return "label " + std::to_string(label.number) + " (line " + std::to_string(label.firstLine) +
           ") does not fit even at 6 pt";
}

Survey readAll(const Options& options, const LabelReading& reading, TextFitter* fitter,
               const Rect& area) {
    StdioFile file = openLabelFile(options.labelFile);
    LabelReader reader(file.get(), options.labelFile, reading);
    Survey survey;
    survey.reading = reading;
    while (std::optional<Label> label = nextLabel(reader)) {
        ++survey.labels;
        if (fitter == nullptr) {
            continue;
        }
        TextFit fit = fitText(measureText(*fitter, label->lines), area, fitter->largestSize);
        survey.smallestSize = std::min(survey.smallestSize, fit.fontSize);
        if (fit.clipped && ++survey.clipped <= MOST_CLIPPED_NAMED) {
            survey.clippedNamed.push_back(clippedLabel(*label));
        }
    }
    return survey;
}

// Every label is read once before any output exists, so that a fault in the label file
// never leaves half a document behind, on a file or on standard output. A file in
// tagsmith's layout is read as such even with --lenient, so that its labels stay the same.
Survey surveyLabels(const Options& options, TextFitter* fitter, const Rect& area) {
    LabelReading reading = readingOf(options);
    Survey survey;
    try {
        survey = readAll(options, reading, fitter, area);
    } catch (const SheetError& error) {
        if (!options.lenient || error.subject != options.labelFile) {
            throw;
        }
        reading.lenient = true;
        survey = readAll(options, reading, fitter, area);
    }
    if (survey.labels == 0) {
        throw SheetError{BAD_INPUT, options.labelFile, "holds no labels"};
    }
    if (options.strict && survey.clipped > 0) {
        for (const std::string& named : survey.clippedNamed) {
            report(options.labelFile, named);
        }
        throw SheetError{BAD_INPUT, "--strict",
                         std::to_string(survey.clipped) +
                             (survey.clipped == 1 ? " label does" : " labels do") +
                             " not fit even at 6 pt; nothing was written"};
    }
    return survey;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::string namesOf(const std::vector<const SheetTemplate*>& sheets) {
    std::vector<std::string> names;
    for (const SheetTemplate* sheet : sheets) {
        names.push_back(templateName(*sheet));
    }
    return joined(names);
}

// The template by its brand and part, or by its part alone where only one sheet has it.
const SheetTemplate* namedSheet(const TemplateDatabase& database, const std::string& name) {
    if (const SheetTemplate* sheet = findTemplate(database, name)) {
        return sheet;
    }
    std::vector<const SheetTemplate*> sheets = templatesWithPart(database, name);
    if (sheets.size() > 1) {
        throw SheetError{BAD_INPUT, "--template",
                         "'" + name + "' is the part of several sheets: " + namesOf(sheets)};
    }
    return sheets.empty() ? nullptr : sheets.front();
}

const SheetTemplate& chosenSheet(const TemplateDatabase& database, const std::string& name) {
    const SheetTemplate* sheet = namedSheet(database, name);
    if (sheet == nullptr) {
        throw SheetError{BAD_INPUT, "--template",
                         "no template '" + name + "'; the closest are " +
                             joined(closestNames(database, name, CLOSEST_SHOWN))};
    }
    if (std::string problem = problemOf(*sheet); !problem.empty()) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " cannot be used: " + problem};
    }
    if (!sheet->equivalentOf.empty() && sheet->grids.empty()) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " is the same as " + sheet->brand + " " +
                             sheet->equivalentOf + ", which is not among the templates"};
    }
    if (!isMultiLabelSheet(*sheet)) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " is not a sheet of several rectangular labels; "
                                                "see --list-templates"};
    }
    return *sheet;
}

LayoutChoice layoutChoiceOf(const Options& options, const SheetGeometry& sheet,
                            const std::string& sheetName) {
    auto perSheet = static_cast<long>(sheet.labels.size());
    if (options.start > perSheet) {
        throw SheetError{BAD_INPUT, "--start",
                         std::to_string(options.start) + " is past the " +
                             std::to_string(perSheet) + " labels of " + sheetName};
    }
    return LayoutChoice{options.start,  options.offsetX, options.offsetY,
                        options.copies, options.scaleX,  options.scaleY};
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

DocumentChoice documentChoiceOf(const Options& options, PageFormat format) {
    std::string titled = options.testPage ? "test page" : options.labelFile;
    return DocumentChoice{format, options.outline, documentTitle(titled)};
}

void reportClippedCount(const Options& options, long clipped) {
    if (clipped > MOST_CLIPPED_NAMED) {
        report(options.labelFile, std::to_string(clipped - MOST_CLIPPED_NAMED) +
                                      " more labels do not fit even at 6 pt; " +
                                      std::to_string(clipped) +
                                      " in all are set at 6 pt and clipped");
    }
}

// Sets every label, each page ended as soon as it is full so that no page waits in memory.
void setLabels(const Options& options, Document& document, TextFitter& fitter,
               const LayoutChoice& choice, const Survey& survey) {
    StdioFile file = openLabelFile(options.labelFile);
    LabelReader reader(file.get(), options.labelFile, survey.reading);
    Progress progress = startProgress(survey.labels * choice.copies);
    Rect area = fitArea(document.sheet, choice);
    double largest = options.sameSize ? survey.smallestSize : fitter.largestSize;
    long page = 0;
    long index = 0;
    long clipped = 0;
    while (std::optional<Label> label = nextLabel(reader)) {
        MeasuredText text = measureText(fitter, label->lines);
        TextFit fit = fitText(text, area, fitter.largestSize);
        fit.fontSize = std::min(fit.fontSize, largest);
        if (fit.clipped && ++clipped <= MOST_CLIPPED_NAMED) {
            clearProgress(progress);
            report(options.labelFile, clippedLabel(*label) + "; set at 6 pt and clipped");
        }
        for (long copy = 0; copy < choice.copies; ++copy) {
            Placement place = placeOf(document.sheet, choice, index, copy);
            if (place.page != page) {
                endPage(document);
                checkDocument(document);
                page = place.page;
            }
            drawLabel(document, fitter, text, fit, place.label);
        }
        ++index;
        showProgress(progress, index * choice.copies);
    }
    if (index != survey.labels) {
        throw SheetError{BAD_INPUT, options.labelFile, "changed while it was being set"};
    }
    endPage(document);
    clearProgress(progress);
    reportClippedCount(options, clipped);
}

cairo_status_t writeToOutput(void* closure, const unsigned char* bytes, unsigned int count) {
    auto* output = static_cast<OutputFile*>(closure);
    writeOutput(*output, bytes, count);
    return output->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Draws the document, by `draw`, into the output; a PDF then gets its viewer preferences.
template <typename Drawing>
void writeDocument(const Options& options, const SheetGeometry& geometry, Drawing draw) {
    std::string outputName = options.output.empty() ? defaultOutputName(options) : options.output;
    PageFormat format =
        endsWithIgnoringCase(outputName, ".ps") ? PageFormat::postscript : PageFormat::pdf;
    OutputFile output = openOutput(outputName, options.labelFile);
    try {
        {
            Document document(DocumentSink{writeToOutput, &output, &output.error, output.name,
                                           "cannot be written"},
                              geometry, documentChoiceOf(options, format));
            draw(document);
            finishDocument(document);
        }
        finishOutput(output);
        if (format == PageFormat::pdf) {
            writeAtActualSize(output);
            finishOutput(output);
        }
        commitOutput(output);
    } catch (...) {
        abandonOutput(output);
        throw;
    }
}

SheetGeometry geometryFor(const Options& options, const SheetTemplate& sheet) {
    SheetGeometry geometry = geometryOf(sheet);
    if (options.margin) {
        geometry.markupMargin = *options.margin;
    }
    return geometry;
}

void makeSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    const SheetTemplate& sheet = chosenSheet(database, options.templateName);
    SheetGeometry geometry = geometryFor(options, sheet);
    LayoutChoice choice = layoutChoiceOf(options, geometry, templateName(sheet));
    LabelFont font(options.font);
    requireFont(font, "--font");
    TextFitter fitter(font, options.maxFontSize);
    if (options.testPage) {
        writeDocument(options, geometry,
                      [&](Document& document) { drawTestPage(document, fitter, choice); });
        return;
    }
    bool fitsFirst = options.strict || options.sameSize;
    Survey survey = surveyLabels(options, fitsFirst ? &fitter : nullptr, fitArea(geometry, choice));
    writeDocument(options, geometry, [&](Document& document) {
        setLabels(options, document, fitter, choice, survey);
    });
}

void listSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    std::string listing = templateListing(matchingSheets(database, options.listText));
    if (listing.empty()) {
        throw SheetError{BAD_INPUT, "--list-templates",
                         "no sheet of labels matches '" + options.listText + "'"};
    }
    std::fputs(listing.c_str(), stdout);
}

int run(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
    } else if (options.version) {
        std::fputs(versionText().c_str(), stdout);
    } else if (options.listTemplates) {
        listSheets(options);
    } else {
        makeSheets(options);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        throw SheetError{OUTPUT_FAILED, "standard output", std::strerror(errno)};
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    installSheetSignals();
    int status = 0;
    try {
        status = run(argc, argv);
    } catch (const SheetError& error) {
        report(error.subject, error.message);
        status = error.status;
    } catch (const std::exception& error) {
        report("internal error", error.what());
        status = OUTPUT_FAILED;
    }
    xmlCleanupParser();
    return status;
}
