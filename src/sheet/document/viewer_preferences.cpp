#include "sheet/document/viewer_preferences.hpp"

#include <cerrno>
#include <cstring>
#include <memory>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/mman.h>
#include <sys/stat.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/base/stdio_file.hpp"

namespace {

constexpr std::size_t COPY_SIZE = 64 * 1024;

[[noreturn]] void fail(const OutputFile& output, const std::string& what) {
    throw SheetError{OUTPUT_FAILED, output.name, "cannot be written: " + what};
}

void askActualSize(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
    if (!preferences.isDictionary()) {
        preferences = QPDFObjectHandle::newDictionary();
    }
    preferences.replaceKey("/PrintScaling", QPDFObjectHandle::newName("/None"));
    root.replaceKey("/ViewerPreferences", preferences);
}

void copyToOutput(std::FILE* finished, OutputFile& output) {
    std::rewind(finished);
    unsigned char buffer[COPY_SIZE];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, finished)) > 0) {
        writeOutput(output, buffer, count);
    }
    if (std::ferror(finished)) {
        fail(output, "its temporary copy cannot be read back");
    }
}

// The drawn document as bytes in memory, mapped from its temporary: libqpdf reads each
// object of it at its own place, which through a stream would be a seek and a read each.
struct MappedDraft {
    explicit MappedDraft(int fd) {
        struct stat status {};
        if (fstat(fd, &status) != 0 || status.st_size <= 0) {
            return;
        }
        size = static_cast<std::size_t>(status.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        bytes = mapped == MAP_FAILED ? nullptr : static_cast<const char*>(mapped);
    }
    ~MappedDraft() {
        if (bytes != nullptr) {
            munmap(const_cast<char*>(bytes), size);
        }
    }
    MappedDraft(const MappedDraft&) = delete;
    MappedDraft& operator=(const MappedDraft&) = delete;

    const char* bytes = nullptr;
    std::size_t size = 0;
};

} // namespace

// The finished document goes to a temporary copy of its own while the drawn one is still
// read from the output's temporary, then back into that emptied temporary.
void writeAtActualSize(OutputFile& output) {
    StdioFile finished(std::tmpfile());
    if (!finished) {
        fail(output, std::string("no temporary copy: ") + std::strerror(errno));
    }
    {
        MappedDraft mapped(output.fd);
        if (mapped.bytes == nullptr) {
            fail(output, std::string("the drawn document cannot be read: ") + std::strerror(errno));
        }
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processMemoryFile("the drawn document", mapped.bytes, mapped.size);
            askActualSize(pdf);
            // The streams are copied as cairo compressed them; only the catalogue changes.
            QPDFWriter writer(pdf, "the finished document", finished.get(), false);
            writer.setDecodeLevel(qpdf_dl_none);
            writer.setCompressStreams(false);
            // cairo declares 1.5; the preference is a key of 1.6.
            writer.setMinimumPDFVersion("1.6");
            writer.write();
        } catch (const std::exception& error) {
            fail(output, error.what());
        }
    }
    // libqpdf flushes as it goes, so a failed write shows only in the stream's error mark.
    if (std::fflush(finished.get()) != 0 || std::ferror(finished.get())) {
        fail(output, std::string("its temporary copy: ") + std::strerror(errno != 0 ? errno : EIO));
    }
    restartOutput(output);
    copyToOutput(finished.get(), output);
}
