/*
 * Turns a template's sheet and a page format into what printing asks for: the page size, the MIME
 * type and a line of `lp` options.
 */
#include "sheet/printing/delivery.hpp"

#include "sheet/templates/template_choice.hpp"

PrintPage pageOf(const SheetGeometry& sheet) {
    return PrintPage{sheet.pageWidth, sheet.pageHeight};
}

const char* mimeTypeOf(PageFormat format) {
    return format == PageFormat::postscript ? "application/postscript" : "application/pdf";
}

std::string printOptionsFor(bool printing, const std::string& printer,
                            const std::string& templatesFolder, const std::string& templateName) {
    TemplateDatabase database = loadTemplates(templatesFolder);
    PrintPage page = pageOf(geometryOf(chosenSheet(database, templateName)));
    if (!printing) {
        return lpOptionsText(pageOptions(commonPaperName(page))) + "\n";
    }
    PrintQueue queue = openPrintQueue(printer, page);
    // `-d` is added only when the caller named a printer; otherwise `lp` picks the default
    // destination itself.
    std::string named = printer.empty() ? "" : "-d " + queue.name + " ";
    return named + lpOptionsText(queue.options) + "\n";
}
