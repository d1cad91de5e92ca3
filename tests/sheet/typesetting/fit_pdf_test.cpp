// The fit, read back from the PDF's word boxes: every line inside its label's text area at
// every size from the largest down to 6 pt (--min-font-size 6), lines too long even then
// clipped to the area (--clip), the largest size reached exactly, the block centred in the
// area, the clipping report, the refusal (--strict, the default), --same-size,
// --keep-empty-lines and --font.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr double INCH = 72.0;
// DejaVu Sans Mono: every advance is 1233/2048 of the size.
constexpr double ADVANCE = 1233.0 / 2048;
// The PDF's font widths are in thousandths of the size, and the glyphs follow them.
constexpr double PDF_ADVANCE = 0.602;
constexpr double EXACT = 0.01;
constexpr std::size_t LONGEST_LINE_TAKEN = 64 * 1024; // the label reader's bound on a line
// pdftotext's box is the font's full height, a little taller than the line.
constexpr double FONT_BOX = 0.2;

struct TextArea {
    double x, y, width, height;
};

// The first label's text area.
const TextArea AVERY_5160{0.15625 * INCH + INCH / 16, 0.5 * INCH + INCH / 16,
                          2.625 * INCH - INCH / 8, INCH - INCH / 8};
const TextArea AVERY_L7163{9.5 + 5, 43 + 5, 280.9 - 10, 108 - 10};

struct LineCase {
    std::string name;
    std::string templateName;
    TextArea area;
    int length; // of the middle line, in characters
};

class LineLengths : public testing::TestWithParam<LineCase> {};

// The size the fit must reach for a line of `length` characters in `area`, or 6 pt
// (clipped) when even that is too big.
double expectedSize(const TextArea& area, int length) {
    return std::max(6.0, std::min(10.0, area.width / (length * ADVANCE)));
}

TEST_P(LineLengths, EveryWordLiesInsideTheTextAreaAtTheFittedSize) {
    const LineCase& c = GetParam();
    TempDir dir;
    std::string line(static_cast<std::size_t>(c.length), 'W');
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", line, "Zip"}}));
    SheetRun run = runSheet(
        {"--template", c.templateName, "--min-font-size", "6", "--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    bool clipped = c.area.width / (c.length * ADVANCE) < 6.0;
    EXPECT_EQ(run.errors.empty(), !clipped) << run.errors;

    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    ASSERT_EQ(words.size(), 3u);
    double size = expectedSize(c.area, c.length);
    const PdfWord& ana = words[0];
    EXPECT_NEAR(ana.xMax - ana.xMin, 3 * PDF_ADVANCE * size, EXACT);
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text.substr(0, 10));
        EXPECT_GE(word.xMin, c.area.x - EXACT);
        EXPECT_LE(word.xMax, c.area.x + c.area.width + EXACT);
        EXPECT_GE(word.yMin, c.area.y - FONT_BOX);
        EXPECT_LE(word.yMax, c.area.y + c.area.height + FONT_BOX);
    }
    const PdfWord& middle = words[1];
    if (clipped) {
        // Only the characters that fit whole are drawn.
        auto shown = static_cast<int>(c.area.width / (ADVANCE * 6) + 1e-9);
        EXPECT_EQ(middle.text, std::string(static_cast<std::size_t>(shown), 'W'));
    } else {
        EXPECT_EQ(middle.text, line);
        EXPECT_NEAR(middle.xMax - middle.xMin, c.length * PDF_ADVANCE * size, EXACT);
    }
    // Centred top to bottom: as much room above the block as below it.
    double above = words[0].yMin - c.area.y;
    double below = c.area.y + c.area.height - words[2].yMax;
    EXPECT_NEAR(above, below, 2 * FONT_BOX);
}

// Lengths that fit at 10 pt, those that need less, the longest that fits at 6 pt and one
// past it.
INSTANTIATE_TEST_SUITE_P(
    Sheets, LineLengths,
    testing::Values(LineCase{"Avery5160One", "Avery 5160", AVERY_5160, 1},
                    LineCase{"Avery5160LongestAtTen", "Avery 5160", AVERY_5160, 29},
                    LineCase{"Avery5160JustPastTen", "Avery 5160", AVERY_5160, 30},
                    LineCase{"Avery5160Forty", "Avery 5160", AVERY_5160, 40},
                    LineCase{"Avery5160LongestAtSix", "Avery 5160", AVERY_5160, 49},
                    LineCase{"Avery5160PastSix", "Avery 5160", AVERY_5160, 50},
                    LineCase{"Avery5160FarPastSix", "Avery 5160", AVERY_5160, 400},
                    LineCase{"AveryL7163LongestAtTen", "Avery L7163", AVERY_L7163, 44},
                    LineCase{"AveryL7163Sixty", "Avery L7163", AVERY_L7163, 60},
                    LineCase{"AveryL7163LongestAtSix", "Avery L7163", AVERY_L7163, 74},
                    LineCase{"AveryL7163PastSix", "Avery L7163", AVERY_L7163, 75}),
    CaseName());

// A longer line is refused as no label's text; the longest taken is still clipped.
TEST(Fit, TheLongestLineTakenIsClippedToTheTextArea) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   "\r\nAna\r\n" + std::string(LONGEST_LINE_TAKEN, 'x') + "\r\nZip\r\n\r\n\r\n");
    SheetRun run = runSheet({"--lenient", "--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const PdfWord& word : wordsOf(dir / "labels.pdf")) {
        EXPECT_LE(word.xMax, AVERY_5160.x + AVERY_5160.width + EXACT);
    }
}

TEST(Fit, TheLargestSizeIsReachedWhenTheMostFitsIsSix) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana Berg", "12 Elm Street", "Town"}}));
    SheetRun run = runSheet({"--max-font-size", "6", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* ana = findWord(words, "Ana");
    ASSERT_NE(ana, nullptr);
    EXPECT_NEAR(ana->xMax - ana->xMin, 3 * PDF_ADVANCE * 6, EXACT);
}

std::vector<std::vector<std::string>> labelsClipped(int clipped, int fitting) {
    std::vector<std::vector<std::string>> labels;
    for (int i = 0; i < clipped + fitting; ++i) {
        labels.push_back({i < clipped ? std::string(60, 'W') : "Ana", "Street", "Town"});
    }
    return labels;
}

TEST(Clipping, TenLabelsAreNamedThenACount) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(labelsClipped(13, 2)));
    SheetRun run = runSheet({"--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0);
    std::string expected;
    for (int label = 1; label <= 10; ++label) {
        expected += "tagsmith-sheet: " + (dir / "labels.txt") + ": label " + std::to_string(label) +
                    " (line " + std::to_string(label * 6 - 4) +
                    ") does not fit even at 8 pt; set at 8 pt and clipped\n";
    }
    expected += "tagsmith-sheet: " + (dir / "labels.txt") +
                ": 3 more labels do not fit even at 8 pt; 13 in all are set at 8 pt and "
                "clipped\n";
    EXPECT_EQ(run.errors, expected);
}

TEST(Clipping, StrictEndsBeforeAnyOutput) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(labelsClipped(2, 1)));
    SheetRun run = runSheet({"--strict", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string file = "tagsmith-sheet: " + (dir / "labels.txt");
    EXPECT_EQ(run.errors, file + ": label 1 (line 2) does not fit even at 8 pt\n" + file +
                              ": label 2 (line 8) does not fit even at 8 pt\n" + file +
                              ": 2 labels do not fit in full even at 8 pt; nothing was written "
                              "(a larger template, a smaller --min-font-size or --clip helps)\n");
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
    writeFileBytes(dir / "labels.txt", labelFileOf(labelsClipped(0, 3)));
    EXPECT_EQ(runSheet({"--strict", dir / "labels.txt"}).exitCode, 0);
}

TEST(Clipping, StrictNamesEachLabelOnceWhenLenientReadsAgain) {
    TempDir dir;
    // The second label breaks tagsmith's layout, so --lenient reads the file a second time.
    writeFileBytes(dir / "labels.txt",
                   labelFileOf(labelsClipped(1, 0)) + "\r\nKim\r\nLee\r\nx\r\ny\r\n\r\n\r\n");
    SheetRun run = runSheet({"--strict", "--lenient", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string file = "tagsmith-sheet: " + (dir / "labels.txt");
    EXPECT_EQ(run.errors, file + ": label 1 (line 2) does not fit even at 8 pt\n" + file +
                              ": 1 label does not fit in full even at 8 pt; nothing was written "
                              "(a larger template, a smaller --min-font-size or --clip helps)\n");
}

TEST(Fit, SameSizeSetsEveryLabelAtTheSmallestNeeded) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "Street", "Town"}, {"Kim", std::string(40, 'W'), "Town"}}));
    ASSERT_EQ(runSheet({"--same-size", "--min-font-size", "6", dir / "labels.txt"}).exitCode, 0);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* ana = findWord(words, "Ana");
    const PdfWord* kim = findWord(words, "Kim");
    ASSERT_TRUE(ana && kim);
    EXPECT_NEAR(ana->xMax - ana->xMin, 3 * PDF_ADVANCE * expectedSize(AVERY_5160, 40), EXACT);
    EXPECT_NEAR(ana->xMax - ana->xMin, kim->xMax - kim->xMin, EXACT);
}

TEST(Lines, EmptyLinesAreDroppedUnlessKeptAndTheBlockIsCentred) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", "", "Town"}, {"", "Kim", ""}}));
    ASSERT_EQ(runSheet({dir / "labels.txt"}).exitCode, 0);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* ana = findWord(words, "Ana");
    const PdfWord* town = findWord(words, "Town");
    const PdfWord* kim = findWord(words, "Kim");
    ASSERT_TRUE(ana && town && kim);
    EXPECT_NEAR(town->yMin, ana->yMax, FONT_BOX); // no gap for the empty street
    double middle = AVERY_5160.y + AVERY_5160.height / 2;
    EXPECT_NEAR((ana->yMin + town->yMax) / 2, middle, FONT_BOX);
    EXPECT_NEAR((kim->yMin + kim->yMax) / 2, middle, FONT_BOX);

    ASSERT_EQ(runSheet({"--keep-empty-lines", dir / "labels.txt"}).exitCode, 0);
    words = wordsOf(dir / "labels.pdf");
    ana = findWord(words, "Ana");
    town = findWord(words, "Town");
    ASSERT_TRUE(ana && town);
    EXPECT_NEAR(town->yMin - ana->yMax, ana->yMax - ana->yMin, FONT_BOX); // one line's gap
    EXPECT_NEAR((ana->yMin + town->yMax) / 2, middle, FONT_BOX);
}

TEST(Lines, LenientReadsAFileInTagsmithsLayoutAsItIs) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", "", "Town"}, {"Kim", "Lee", "Zip"}}));
    ASSERT_EQ(runSheet({"--lenient", "--keep-empty-lines", dir / "labels.txt"}).exitCode, 0);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* town = findWord(words, "Town");
    const PdfWord* kim = findWord(words, "Kim");
    ASSERT_TRUE(town && kim);
    EXPECT_LT(town->xMax, kim->xMin); // Town on the first label, Kim on the second
}

TEST(Fonts, AnotherFamilyIsMeasuredAsItIsDrawn) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "A street name of forty-two characters long", "Town"}}));
    SheetRun run = runSheet({"--font", "DejaVu Sans", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    for (const PdfWord& word : words) {
        EXPECT_LE(word.xMax, AVERY_5160.x + AVERY_5160.width + EXACT) << word.text;
    }
    // The widest line fills the width; the PDF's rounded kerning shifts it a little.
    const PdfWord* longest = findWord(words, "long");
    ASSERT_NE(longest, nullptr);
    EXPECT_NEAR(longest->xMax, AVERY_5160.x + AVERY_5160.width, 0.25);
}

TEST(Fonts, AGenericFamilyTakesFontconfigsChoiceAndALongLineIsClipped) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", std::string(LONGEST_LINE_TAKEN, 'x'), "Town"}}));
    for (const char* family : {"monospace", "DejaVu Sans"}) {
        SheetRun run = runSheet({"--font", family, "--clip", dir / "labels.txt"});
        ASSERT_EQ(run.exitCode, 0) << family << ": " << run.errors;
        EXPECT_NE(run.errors.find("label 1 (line 2) does not fit even at 8 pt"), std::string::npos);
        EXPECT_NE(findWord(wordsOf(dir / "labels.pdf"), "Ana"), nullptr) << family;
    }
}

TEST(Fonts, AMissingFamilyIsAClearError) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", "Street", "Town"}}));
    SheetRun run = runSheet({"--font", "No Such Family", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --font: no font 'No Such Family' through fontconfig "
                          "(fc-list lists the fonts there are)\n");
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
}

TEST(Fit, ALabelTooLongForSixPointsIsClippedAndNamed) {
    TempDir dir;
    std::string tooLong(120, 'W');
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "Street", "City"}, {tooLong, "Street", "City"}}));
    SheetRun run = runSheet({"--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + (dir / "labels.txt") +
                              ": label 2 (line 8) does not fit even at 8 pt; set at 8 pt and "
                              "clipped\n");
}

TEST(Fit, ShortLabelsAreSetAtTheLargestSizeAndLongOnesSmaller) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "Street", "City"},
                                {"Kim", "A street name of forty-two characters long", "City"}}));
    ASSERT_EQ(
        runSheet({"--max-font-size", "12", "--min-font-size", "6", dir / "labels.txt"}).exitCode,
        0);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* large = findWord(words, "Ana");
    const PdfWord* small = findWord(words, "Kim");
    ASSERT_TRUE(large && small);
    // The font's box is a little taller than the size.
    EXPECT_NEAR(large->yMax - large->yMin, 12 * 1.17, 0.5);
    EXPECT_LT(small->yMax - small->yMin, 12 * 1.17 - 2);
}

} // namespace
