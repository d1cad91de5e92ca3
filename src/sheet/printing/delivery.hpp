#pragma once
// Where the finished document goes: a file (or standard output, a device, a pipe), a print
// server's queue, or both. The queue is found and asked for the page's paper before the
// document is drawn; the document then goes to it whole, from its temporary, before the
// file (if any) is put in its place, so a failure leaves neither.

#include <string>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/document/document_file.hpp"
#include "sheet/output/output_file.hpp"
#include "sheet/printing/print_queue.hpp"

struct Delivery {
    std::string outputName; // the file, or "-"; empty when the document is printed alone
    std::string labelFileName;
    bool printing = false;
    std::string printer; // the queue; empty: the user's default destination
};

PrintPage pageOf(const SheetGeometry& sheet);

const char* mimeTypeOf(PageFormat format);

// The `lp` options that print the page of the template `templateName` as drawn: with
// `printing` those of that queue (`printer`, or the default destination), else with the
// paper's common name. One line.
std::string printOptionsFor(bool printing, const std::string& printer,
                            const std::string& templatesFolder, const std::string& templateName);

// Draws the document by `draw` and sends it where `delivery` says; the queue that took it
// and the job's number are told on standard error.
template <typename Draw>
void deliverDocument(const Delivery& delivery, const SheetGeometry& sheet,
                     const DocumentChoice& choice, Draw draw) {
    auto write = [&](OutputFile& output) { writeDocument(output, sheet, choice, draw); };
    if (!delivery.printing) {
        makeOutput(delivery.outputName, delivery.labelFileName, write);
        return;
    }
    PrintQueue queue = openPrintQueue(delivery.printer, pageOf(sheet));
    OutputFile output = delivery.outputName.empty()
                            ? openTemporaryOutput()
                            : openOutput(delivery.outputName, delivery.labelFileName);
    int job = 0;
    try {
        fillOutput(output, write, [&](int fd) {
            job = sendDocument(queue, choice.title, mimeTypeOf(choice.format), fd);
        });
    } catch (const SheetError& error) {
        if (job == 0) {
            throw;
        }
        // The file failed after the server took the document: the job goes with it.
        throw SheetError{error.status, error.subject, error.message + "; " + cancelJob(queue, job)};
    }
    report(queue.name, "took the document as job " + std::to_string(job));
}
