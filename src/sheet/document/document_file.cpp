/*
 * Connects cairo's write callback to an output file, whose error field decides whether cairo hears
 * success or a write error.
 */
#include "sheet/document/document_file.hpp"

namespace {

cairo_status_t queueForOutput(void* closure, const unsigned char* bytes, unsigned int count) {
    auto* output = static_cast<OutputFile*>(closure);
    writeOutput(*output, bytes, count);
    return output->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

DocumentSink sinkInto(OutputFile& output) {
    // The sink keeps pointers into output, which must outlive it.
    return DocumentSink{queueForOutput, &output, &output.error, output.name, "cannot be written"};
}
