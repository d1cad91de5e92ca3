/*
 * Matches a drawn page to a paper name and writes the job options that go with it. Pages are in
 * points, while the PWG tables and custom names use millimetres, so sizes are converted on the way
 * in and out.
 */
#include "sheet/printing/paper_sizes.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sheet/base/lengths.hpp"
#include "sheet/printing/cups_calls.hpp"

namespace {

// The PWG media tables count in hundredths of a millimetre.
int hundredthsOfMm(double points) {
    // Rounded, not cut off: 209.9996 mm must give 21000, where truncation would give 20999.
    return static_cast<int>(std::lround(points / POINTS_PER_MM * 100));
}

std::string millimetres(double points, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, points / POINTS_PER_MM);
    return text;
}

} // namespace

bool isPaperOf(double width, double height, const PrintPage& page) {
    // Width is compared with width and height with height, so a 297 x 210 mm paper does not match
    // a 210 x 297 mm page.
    return std::fabs(width - page.width) <= PAPER_TOLERANCE &&
           std::fabs(height - page.height) <= PAPER_TOLERANCE;
}

std::string customPaperName(const PrintPage& page) {
    return "Custom." + millimetres(page.width, "%.3f") + "x" + millimetres(page.height, "%.3f") +
           "mm";
}

std::string commonPaperName(const PrintPage& page) {
    const pwg_media_t* media =
        cups::pwgMediaForSize(hundredthsOfMm(page.width), hundredthsOfMm(page.height));
    // A size that no table names comes back made up, named "custom_...".
    bool named =
        media != nullptr && media->ppd != nullptr && std::strncmp(media->pwg, "custom_", 7) != 0;
    // The lookup may settle for a near size, so its answer is converted back to points and held to
    // PAPER_TOLERANCE.
    if (named &&
        isPaperOf(media->width * POINTS_PER_MM / 100, media->length * POINTS_PER_MM / 100, page)) {
        return media->ppd;
    }
    return customPaperName(page);
}

std::vector<JobOption> pageOptions(const std::string& pageSize) {
    return {{"PageSize", pageSize}, {"print-scaling", "none"}, {"orientation-requested", "3"}};
}

std::string lpOptionsText(const std::vector<JobOption>& options) {
    std::string text;
    for (const JobOption& option : options) {
        text += (text.empty() ? "-o " : " -o ") + option.name + "=" + option.value;
    }
    return text;
}

std::string pageSizeText(const PrintPage& page) {
    return millimetres(page.width, "%.1f") + " x " + millimetres(page.height, "%.1f") + " mm";
}
