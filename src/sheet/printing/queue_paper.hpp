#pragma once
// A queue's papers, read from its PPD: the one that is the page, or the page's own size
// where the queue takes custom sizes.

#include <string>

#include "sheet/printing/paper_sizes.hpp"

// The PageSize value that asks `queue`, whose PPD is open at `ppdFd`, for the page. Throws
// a SheetError (status 2) when the PPD cannot be read or the queue takes no such paper.
std::string queuePaper(int ppdFd, const std::string& queue, const PrintPage& page);
