// tagsmith-sheet: sets the labels of a label file on sheets of labels, as PDF or PostScript.
// The stages, in the order the data flows: the template chosen, the label file checked,
// every label set on its page, the document put in its place.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <libxml/parser.h>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/document/document_file.hpp"
#include "sheet/document/document_title.hpp"
#include "sheet/document/label_pages.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/document/test_page.hpp"
#include "sheet/options.hpp"
#include "sheet/output/signals.hpp"
#include "sheet/printing/delivery.hpp"
#include "sheet/templates/template_choice.hpp"
#include "sheet/typesetting/label_check.hpp"
#include "sheet/typesetting/label_font.hpp"
#include "sheet/typesetting/text_fit.hpp"

namespace {

// Turns the options into a layout for this sheet, and refuses what can be judged only once the
// sheet is known: a start past its last label, or a shift or stretch that takes a label's text off
// the paper.
LayoutChoice layoutChoiceOf(const Options& options, const SheetGeometry& sheet,
                            const std::string& sheetName) {
    auto perSheet = static_cast<long>(sheet.labels.size());
    // Positions count from 1, so on a sheet of 30 labels 30 is accepted and 31 refused. Option
    // parsing could only hold the number to a general limit.
    if (options.start > perSheet) {
        throw SheetError{BAD_INPUT, "--start",
                         std::to_string(options.start) + " is past " +
                             (perSheet == 1 ? std::string("the one label")
                                            : "the " + std::to_string(perSheet) + " labels") +
                             " of " + sheetName};
    }
    LayoutChoice choice{options.start,  options.offsetX, options.offsetY,
                        options.copies, options.scaleX,  options.scaleY};
    // Offset and scale are judged together, so the choice is filled in first. Zero means that no
    // label is off the paper; any other result is the label's number for the message.
    if (long label = labelOffPaper(sheet, choice); label != 0) {
        // Since both act at once, one has to be named: the offset when either half of it is not
        // zero, else the scale.
        bool offset = options.offsetX != 0 || options.offsetY != 0;
        throw SheetError{BAD_INPUT, offset ? "--offset" : "--scale",
                         "puts the text of label " + std::to_string(label) + " of " + sheetName +
                             " off the paper"};
    }
    return choice;
}

// The setting made here is used twice, by the label check and again by the drawing, so that both
// follow the same turn, wrap and clip.
CheckChoice checkChoiceOf(const Options& options, const SheetGeometry& sheet) {
    LabelReading reading{options.encoding, false, options.keepEmptyLines};
    reading.uppercase = options.uppercase;
    SettingChoice setting{TurnChoice{options.turn, isRoll(sheet)}, options.wrap, options.clip};
    return CheckChoice{reading, options.lenient, setting};
}

// Draws the document by `draw` and puts it in its place: a file, a print queue or both.
template <typename Drawing>
void writeSheets(const Options& options, const SheetGeometry& geometry, Drawing draw) {
    // An empty output can only mean that the option was not given, because an empty value is
    // refused in parsing. The default depends on the format, which parsing has settled by now.
    std::string outputName = options.output.empty() ? defaultOutputName(options) : options.output;
    std::string titled = options.testPage ? "test page" : options.labelFile;
    DocumentChoice choice{options.format, options.outline, documentTitle(titled)};
    Delivery delivery{outputName, options.labelFile, options.printing, options.printer};
    deliverDocument(delivery, geometry, choice, draw);
}

// The sheet, layout and font are settled before the label file is opened, so a bad option is
// refused without reading it. The labels are checked before the drawing is handed over.
void makeSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    const SheetTemplate& sheet = chosenSheet(database, options.templateName);
    SheetGeometry geometry = geometryOf(sheet, options.margin);
    LayoutChoice choice = layoutChoiceOf(options, geometry, templateName(sheet));
    LabelFont font(options.font);
    requireFont(font, "--font");
    TextFitter fitter{font, options.maxFontSize, options.leastFontSize};
    if (options.testPage) {
        // The drawing holds references to locals of this function, so it must not be kept beyond
        // this call.
        writeSheets(options, geometry, [&](Document& document) {
            drawTestPage(document, font, choice, templateName(sheet));
        });
        return;
    }
    LabelFile labels = openLabelFile(options.labelFile);
    CheckChoice checking = checkChoiceOf(options, geometry);
    LabelCheck check = checkLabels(labels, checking, fitter, fittingArea(geometry, choice));
    writeSheets(options, geometry, [&](Document& document) {
        setLabelPages(document, labels, check, fitter, choice, checking.setting, options.sameSize);
    });
}

// The listing, the help and the version: a reader that went away wanted no more of them, so
// a broken pipe ends the run as done; any other failed write is status 2.
void printText(const std::string& text) {
    // The error number is saved at once, since the flush below may change it; the first failure is
    // the one reported.
    int error = std::fputs(text.c_str(), stdout) == EOF ? errno : 0;
    // Buffered text may fail to reach its destination only here, after fputs has succeeded, so the
    // flush has to be checked too.
    if (std::fflush(stdout) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0 && error != EPIPE) {
        throw SheetError{OUTPUT_FAILED, "standard output", std::strerror(error)};
    }
}

void listSheets(const Options& options) {
    TemplateDatabase database = loadTemplates(options.templatesFolder);
    std::string listing = templateListing(matchingSheets(database, options.listText));
    if (listing.empty()) {
        throw SheetError{BAD_INPUT, "--list-templates",
                         "no sheet of labels matches '" + options.listText + "'"};
    }
    printText(listing);
}

// The whole command line is read before anything is done, so a bad option is refused even beside
// --help. When several modes are asked for, the first in this chain wins: --help with --version
// shows the help.
int run(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    if (options.help) {
        printText(helpText());
    } else if (options.version) {
        printText(versionText());
    } else if (options.listTemplates) {
        listSheets(options);
    } else if (options.printOptions) {
        printText(printOptionsFor(options.printing, options.printer, options.templatesFolder,
                                  options.templateName));
    } else {
        makeSheets(options);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before all other work so that the signal handling is in force for the whole run.
    installSheetSignals();
    int status = 0;
    try {
        status = run(argc, argv);
    } catch (const SheetError& error) {
        report(error.subject, error.message);
        status = error.status;
    } catch (const std::exception& error) {
        // Anything but a SheetError carries no status of its own, so it ends with the status of
        // failed output.
        report("internal error", error.what());
        status = OUTPUT_FAILED;
    }
    // Reached after success and after a caught failure alike, and only once run has returned and
    // its objects are gone, as libxml2 must no longer be in use at this point.
    xmlCleanupParser();
    return status;
}
