// The paper a page is printed on: the queue's own paper of that size, unturned, within a
// tenth of a point; else the page's own size where the queue takes custom sizes; the
// common name for lp without a queue.

#include <string>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "print_server.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/printing/paper_sizes.hpp"
#include "sheet/printing/queue_paper.hpp"

namespace {

constexpr PrintPage LETTER{612, 792};
constexpr PrintPage A4{595.275591, 841.889764};
constexpr PrintPage DYMO_99010{79.370079, 252.283465}; // 28 x 89 mm

// The queue's paper for `page`, its PPD read from a file without a name.
std::string paperFrom(const std::string& ppd, const PrintPage& page) {
    int fd = memfd_create("test.ppd", 0);
    EXPECT_EQ(write(fd, ppd.data(), ppd.size()), static_cast<ssize_t>(ppd.size()));
    lseek(fd, 0, SEEK_SET);
    std::string paper = queuePaper(fd, "labels", page);
    close(fd);
    return paper;
}

TEST(PaperSizes, MatchWithinATenthOfAPointUnturned) {
    EXPECT_TRUE(isPaperOf(595.28, 841.89, A4));
    EXPECT_TRUE(isPaperOf(612.09, 791.91, LETTER));
    EXPECT_FALSE(isPaperOf(612.11, 792, LETTER));
    EXPECT_FALSE(isPaperOf(792, 612, LETTER));
}

TEST(PaperSizes, CustomSizesAreInMillimetresToThreeDecimals) {
    EXPECT_EQ(customPaperName(DYMO_99010), "Custom.28.000x89.000mm");
    EXPECT_EQ(customPaperName({82, 255}), "Custom.28.928x89.958mm");
}

TEST(PaperSizes, TheCommonNameIsUsedWhereThereIsOne) {
    EXPECT_EQ(commonPaperName(LETTER), "Letter");
    EXPECT_EQ(commonPaperName(A4), "A4");
    EXPECT_EQ(commonPaperName(DYMO_99010), "Custom.28.000x89.000mm");
    EXPECT_EQ(commonPaperName({792, 612}), "Custom.279.400x215.900mm");
}

TEST(PaperSizes, LpTakesThemAsOptions) {
    EXPECT_EQ(lpOptionsText(pageOptions("A4")),
              "-o PageSize=A4 -o print-scaling=none -o orientation-requested=3");
}

TEST(QueuePaper, IsTheQueuesOwnPaperOfThePageSize) {
    EXPECT_EQ(paperFrom(plainPpd("Letter"), A4), "A4");
    EXPECT_EQ(paperFrom(plainPpd("A4"), LETTER), "Letter");
}

TEST(QueuePaper, IsTheCustomSizeForAnyOtherPage) {
    EXPECT_EQ(paperFrom(plainPpd("Letter"), DYMO_99010), "Custom.28.000x89.000mm");
    // A turned Letter is not Letter: the page would be turned to fit it.
    EXPECT_EQ(paperFrom(plainPpd("Letter"), {792, 612}), "Custom.279.400x215.900mm");
}

TEST(QueuePaper, IsRefusedWhereTheQueueHasNone) {
    try {
        paperFrom(plainPpd("Letter", false), DYMO_99010);
        FAIL() << "a paper the queue does not have";
    } catch (const SheetError& error) {
        EXPECT_EQ(error.status, OUTPUT_FAILED);
        EXPECT_EQ(error.subject, "labels");
        EXPECT_EQ(error.message, "takes no paper of 28.0 x 89.0 mm, the page's size");
    }
    EXPECT_THROW(paperFrom(plainPpd("Letter"), {1100, 792}), SheetError);
    EXPECT_THROW(paperFrom("not a PPD\n", A4), SheetError);
}

} // namespace
