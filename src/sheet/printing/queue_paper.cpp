#include "sheet/printing/queue_paper.hpp"

// The queue's own names for its papers are in its PPD alone: the destination calls that
// replace the PPD calls give the standard media names, which CUPS then maps back to the
// PPD's sizes, so the PPD is read with its calls all the same.

#include <cstring>
#include <memory>

#include "sheet/base/sheet_error.hpp"
#include "sheet/printing/cups_calls.hpp"

namespace {

struct PpdClose {
    void operator()(ppd_file_t* ppd) const { cups::ppdClose(ppd); }
};

bool isCustomEntry(const ppd_size_t& size) {
    return std::strncmp(size.name, "Custom", 6) == 0;
}

// The queue's paper that is the page, unturned, or empty.
std::string namedPaper(ppd_file_t& ppd, const PrintPage& page) {
    for (int index = 0; index < ppd.num_sizes; ++index) {
        const ppd_size_t& size = ppd.sizes[index];
        if (!isCustomEntry(size) && isPaperOf(size.width, size.length, page)) {
            return size.name;
        }
    }
    return "";
}

bool takesCustomSize(ppd_file_t& ppd, const PrintPage& page) {
    ppd_size_t smallest{};
    ppd_size_t largest{};
    if (cups::ppdPageSizeLimits(&ppd, &smallest, &largest) == 0) {
        return false;
    }
    auto within = [](double side, double least, double most) {
        return side >= least - PAPER_TOLERANCE && side <= most + PAPER_TOLERANCE;
    };
    return within(page.width, smallest.width, largest.width) &&
           within(page.height, smallest.length, largest.length);
}

} // namespace

std::string queuePaper(int ppdFd, const std::string& queue, const PrintPage& page) {
    std::unique_ptr<ppd_file_t, PpdClose> ppd(cups::ppdOpenFd(ppdFd));
    if (!ppd) {
        throw SheetError{OUTPUT_FAILED, queue,
                         std::string("its PPD cannot be read: ") +
                             cups::ppdErrorString(cups::ppdLastError(nullptr))};
    }
    if (std::string name = namedPaper(*ppd, page); !name.empty()) {
        return name;
    }
    if (takesCustomSize(*ppd, page)) {
        return customPaperName(page);
    }
    throw SheetError{OUTPUT_FAILED, queue,
                     "takes no paper of " + pageSizeText(page) + ", the page's size"};
}
