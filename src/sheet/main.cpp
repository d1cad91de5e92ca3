// tagsmith-sheet: sets the labels of a label file on sheets of labels, as PDF or PostScript.
// Data flows one way: label file -> labels -> places on pages -> pages.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <libxml/parser.h>
#include <strings.h>
#include <sys/stat.h>

#include "sheet/label_text.hpp"
#include "sheet/layout.hpp"
#include "sheet/options.hpp"
#include "sheet/output_file.hpp"
#include "sheet/progress.hpp"
#include "sheet/render.hpp"
#include "sheet/sheet_error.hpp"
#include "sheet/signals.hpp"
#include "sheet/templates.hpp"

namespace {

constexpr std::size_t CLOSEST_SHOWN = 5;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileClose>;

void report(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "tagsmith-sheet: %s: %s\n", subject.c_str(), message.c_str());
}

// The label file is read twice (checked and counted first, then set), so it must be a file
// that reads the same the second time.
InputFile openLabelFile(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw SheetError{BAD_INPUT, name, "is not a regular file"};
    }
    InputFile file(std::fopen(name.c_str(), "rb"));
    if (!file) {
        throw SheetError{BAD_INPUT, name, std::string("cannot be opened: ") + std::strerror(errno)};
    }
    return file;
}

// Every label is read once before any output exists, so that a fault in the label file
// never leaves half a document behind, on a file or on standard output.
long countLabels(const Options& options) {
    InputFile file = openLabelFile(options.labelFile);
    LabelReader reader(file.get(), options.labelFile, options.encoding, options.lenient);
    long count = 0;
    while (nextLabel(reader)) {
        ++count;
    }
    if (count == 0) {
        throw SheetError{BAD_INPUT, options.labelFile, "holds no labels"};
    }
    return count;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

const SheetTemplate& chosenSheet(const TemplateDatabase& database, const std::string& name) {
    const SheetTemplate* sheet = findTemplate(database, name);
    if (sheet == nullptr) {
        throw SheetError{BAD_INPUT, "--template",
                         "no template '" + name + "'; the closest are " +
                             joined(closestNames(database, name, CLOSEST_SHOWN))};
    }
    if (!sheet->problem.empty()) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " cannot be used: " + sheet->problem};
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
    return LayoutChoice{options.start, options.offsetX, options.offsetY, options.copies};
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

DocumentChoice documentChoiceOf(const Options& options, const std::string& outputName) {
    PageFormat format =
        endsWithIgnoringCase(outputName, ".ps") ? PageFormat::postscript : PageFormat::pdf;
    return DocumentChoice{format, options.maxFontSize, options.outline, options.labelFile};
}

void warnClipped(Progress& progress, const Options& options, const Label& label) {
    clearProgress(progress);
    report(options.labelFile, "label " + std::to_string(label.number) + " (line " +
                                  std::to_string(label.firstLine) +
                                  ") does not fit even at 6 pt; set at 6 pt and clipped");
}

// Sets every label, each page ended as soon as it is full so that no page waits in memory.
void setLabels(const Options& options, Document& document, const LayoutChoice& choice, long total) {
    InputFile file = openLabelFile(options.labelFile);
    LabelReader reader(file.get(), options.labelFile, options.encoding, options.lenient);
    Progress progress = startProgress(total * choice.copies);
    long page = 0;
    long index = 0;
    while (std::optional<Label> label = nextLabel(reader)) {
        TextFit fit = fitText(document, label->lines);
        if (fit.clipped) {
            warnClipped(progress, options, *label);
        }
        for (long copy = 0; copy < choice.copies; ++copy) {
            Placement place = placeOf(document.sheet, choice, index, copy);
            if (place.page != page) {
                endPage(document);
                checkDocument(document);
                page = place.page;
            }
            drawLabel(document, label->lines, fit, place.label);
        }
        ++index;
        showProgress(progress, index * choice.copies);
    }
    if (index != total) {
        throw SheetError{BAD_INPUT, options.labelFile, "changed while it was being set"};
    }
    endPage(document);
    clearProgress(progress);
}

void makeSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    const SheetTemplate& sheet = chosenSheet(database, options.templateName);
    SheetGeometry geometry = geometryOf(sheet);
    LayoutChoice choice = layoutChoiceOf(options, geometry, templateName(sheet));
    long total = countLabels(options);
    requireLabelFont();

    std::string outputName =
        options.output.empty() ? defaultOutputName(options.labelFile) : options.output;
    OutputFile output = openOutput(outputName, options.labelFile);
    try {
        Document document(output, geometry, documentChoiceOf(options, outputName));
        setLabels(options, document, choice, total);
        finishDocument(document);
        finishOutput(output);
        commitOutput(output);
    } catch (...) {
        abandonOutput(output);
        throw;
    }
}

void listSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    std::string listing = listingOf(matchingSheets(database, options.listText));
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
