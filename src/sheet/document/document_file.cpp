#include "sheet/document/document_file.hpp"

#include <strings.h>

namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

cairo_status_t queueForOutput(void* closure, const unsigned char* bytes, unsigned int count) {
    auto* output = static_cast<OutputFile*>(closure);
    writeOutput(*output, bytes, count);
    return output->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

PageFormat formatForName(const std::string& outputName) {
    return endsWithIgnoringCase(outputName, ".ps") ? PageFormat::postscript : PageFormat::pdf;
}

DocumentSink sinkInto(OutputFile& output) {
    return DocumentSink{queueForOutput, &output, &output.error, output.name, "cannot be written"};
}
