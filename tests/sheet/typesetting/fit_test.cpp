// The fit without a PDF: the size a measured block is set at, what a label is measured
// with, and what the check pass finds: the labels that do not fit and the smallest size.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/label_check.hpp"
#include "sheet/typesetting/label_font.hpp"
#include "sheet/typesetting/text_fit.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// DejaVu Sans Mono: every advance is 1233/2048 of the size.
constexpr double ADVANCE = 1233.0 / 2048;
// The size every fitter here measures at and the cap on every fitted size. At 10 pt one character
// is about 6.02 pt wide, so 29 of them fit AREA's 180 pt and 30 do not.
constexpr double LARGEST = 10;
// A label of Avery 5160 less its margin of 1/16 in.
const Rect AREA{0, 0, 180, 63};

// The tolerance is relative above 1 and an absolute 1e-9 below it, so an expected 0, as for a
// label without lines, can still be compared.
bool near(double one, double other) {
    return std::fabs(one - other) <= 1e-9 * std::max(1.0, std::fabs(other));
}

// A block of width by height, measured at measuredAt, and what fitText must make of it in an area
// of the given size. No font takes part: the test fills in the MeasuredLabel by hand.
struct SizeCase {
    std::string name;
    double width;
    double height;
    double measuredAt;
    bool cut;
    double areaWidth;
    double areaHeight;
    double size;
    bool clipped;
};

class Sizes : public testing::TestWithParam<SizeCase> {};

TEST_P(Sizes, AreTheLargestAtWhichTheBlockFits) {
    const SizeCase& c = GetParam();
    MeasuredLabel text;
    text.width = c.width;
    text.height = c.height;
    text.size = c.measuredAt;
    text.cut = c.cut;
    // The area's corner is off zero, so a fit that mixed the position into the width or height
    // would miss the expected size.
    TextFit fit = fitText(text, Rect{5, 7, c.areaWidth, c.areaHeight}, SMALLEST_FONT_SIZE);
    EXPECT_TRUE(near(fit.fontSize, c.size)) << fit.fontSize;
    EXPECT_EQ(fit.clipped, c.clipped);
}

// The expected size is measuredAt times the smaller of the two ratios of area to block, held
// between 6 and measuredAt. For a 200 x 80 block at 72 pt in 100 x 60 the ratios are 0.5 and 0.75,
// which gives 36 pt. A block of 50 x 20 in 100 x 40 would fit at 20 pt but stays at 10. A ratio of
// 0.59 gives 5.9 pt, so the label is set at 6 and clipped. A cut block counts as clipped even if
// what is left of it would fit.
INSTANTIATE_TEST_SUITE_P(
    Typesetting, Sizes,
    testing::Values(
        SizeCase{"SmallBlockAtTheLargest", 50, 20, 10, false, 100, 40, 10, false},
        SizeCase{"WideBlockByItsWidth", 150, 20, 10, false, 100, 40, 10 * 100.0 / 150, false},
        SizeCase{"TallBlockByItsHeight", 50, 60, 10, false, 100, 40, 10 * 40.0 / 60, false},
        SizeCase{"TheNarrowerOfBoth", 200, 80, 72, false, 100, 60, 72 * 100.0 / 200, false},
        SizeCase{"ExactlyTheSmallestIsNotClipped", 100, 10, 10, false, 60, 40, 6, false},
        SizeCase{"BelowTheSmallestIsClippedAtIt", 100, 10, 10, false, 59, 40, 6, true},
        SizeCase{"TooTallForTheSmallest", 10, 100, 10, false, 40, 59, 6, true},
        SizeCase{"AnEmptyBlockAtTheLargest", 0, 0, 10, false, 100, 40, 10, false},
        SizeCase{"ACutLineIsClippedHoweverSmall", 1, 1, 10, true, 100, 40, 6, true},
        SizeCase{"NoTextAreaClipsAtTheSmallest", 50, 20, 10, false, 0, 0, 6, true}),
    CaseName());

// A label is held in one of two forms: plain glyphs with lineEnds, or a layout. For a layout
// laidOut is true, and lineEnds and widest are not looked at.
struct MeasureCase {
    std::string name;
    std::string family;
    std::vector<std::string> lines;
    bool laidOut;
    std::vector<std::size_t> lineEnds; // of plain glyphs
    double widest;                     // in characters, for plain glyphs
};

class Measures : public testing::TestWithParam<MeasureCase> {};

TEST_P(Measures, HoldWhatTheLabelIsDrawnWith) {
    const MeasureCase& c = GetParam();
    LabelFont font(c.family);
    requireFont(font, "--font");
    TextFitter fitter{font, LARGEST};
    MeasuredLabel text = measureLabel(fitter, c.lines);
    // The measured label points at the caller's font, so the font has to outlive it.
    EXPECT_EQ(text.font, &font);
    EXPECT_EQ(text.size, LARGEST);
    EXPECT_FALSE(text.cut);
    ASSERT_EQ(text.layout != nullptr, c.laidOut);
    if (c.laidOut) {
        EXPECT_TRUE(text.glyphs.empty());
        EXPECT_GT(text.width, 0);
        // The layout's own line height need not equal the font's exactly, so half a line of slack
        // is left: two lines must come out taller than one and a half.
        EXPECT_GT(text.height, font.lineHeight * LARGEST * (c.lines.size() - 0.5));
        return;
    }
    EXPECT_EQ(text.lineEnds, c.lineEnds);
    // With no lines lineEnds is empty and has no back() to read.
    EXPECT_EQ(text.glyphs.size(), c.lineEnds.empty() ? 0 : c.lineEnds.back());
    EXPECT_TRUE(near(text.width, c.widest * ADVANCE * LARGEST)) << text.width;
    EXPECT_TRUE(near(text.height, font.lineHeight * LARGEST * c.lines.size())) << text.height;
}

// lineEnds holds running totals of glyphs, not of bytes: lines of 8, 13 and 4 characters end at 8,
// 21 and 25, and the widest is 13. "Zoë" is four bytes of UTF-8 but counts 3.
INSTANTIATE_TEST_SUITE_P(
    Typesetting, Measures,
    testing::Values(
        MeasureCase{"AnAddressByItsGlyphs",
                    "DejaVu Sans Mono",
                    {"Ana Berg", "12 Elm Street", "Town"},
                    false,
                    {8, 21, 25},
                    13},
        MeasureCase{"AccentedGreekAndCyrillicByTheirGlyphs",
                    "DejaVu Sans Mono",
                    {"Zoë", "Ωμέγα", "Москва"},
                    false,
                    {3, 8, 14},
                    6},
        MeasureCase{"NoLinesNoGlyphs", "DejaVu Sans Mono", {}, false, {}, 0},
        MeasureCase{"HebrewIsLaidOut", "DejaVu Sans Mono", {"Ana", "שלום"}, true, {}, 0},
        MeasureCase{
            "ACombiningMarkIsLaidOut", "DejaVu Sans Mono", {"Jose\xCC\x81", "Town"}, true, {}, 0},
        MeasureCase{"AProportionalFontIsLaidOut", "DejaVu Sans", {"Ana", "Town"}, true, {}, 0}),
    CaseName());

TEST(Typesetting, ALineTooLongToLayOutIsCutAndClipped) {
    LabelFont font("DejaVu Sans Mono");
    TextFitter fitter{font, LARGEST};
    std::string line;
    for (int i = 0; i <= 10000; ++i) {
        line += "\xD7\x90"; // alef, which takes a layout
    }
    // The cut must be recorded in the label itself, since fitText sees only the measures of what
    // was kept.
    MeasuredLabel text = measureLabel(fitter, {line});
    EXPECT_TRUE(text.cut);
    EXPECT_NE(text.layout, nullptr);
    EXPECT_TRUE(fitText(text, AREA, SMALLEST_FONT_SIZE).clipped);
}

// The check pass, on a label file in tagsmith's layout: labels that differ in their first
// line alone.
std::string labelsWithFirstLines(const std::vector<std::string>& firstLines) {
    std::vector<std::vector<std::string>> labels;
    for (const std::string& line : firstLines) {
        // The other two lines are short, so the first line alone decides each label's size.
        labels.push_back({line, "Street", "Town"});
    }
    return labelFileOf(labels);
}

// With clip false every length must fit at 6 pt, as checkLabels otherwise throws instead of
// returning its counts.
struct CheckCase {
    std::string name;
    std::vector<int> lengths; // of each label's first line, in W
    bool clip;
    long clipped;
    double smallest;
};

// A first line of `length` characters at 10 pt needs the text area's width.
double sizeFor(int length) {
    // 40 characters give 180 / (40 * 0.602), about 7.47 pt; 3 would give almost 100 pt and are
    // held at 10.
    return std::min(LARGEST, LARGEST * AREA.width / (length * ADVANCE * LARGEST));
}

class Checks : public testing::TestWithParam<CheckCase> {};

TEST_P(Checks, FindTheClippedAndTheSmallestSize) {
    const CheckCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> lines;
    for (int length : c.lengths) {
        lines.push_back(std::string(static_cast<std::size_t>(length), 'W'));
    }
    writeFileBytes(dir / "labels.txt", labelsWithFirstLines(lines));
    LabelFile file = openLabelFile(dir / "labels.txt");
    LabelFont font("DejaVu Sans Mono");
    TextFitter fitter{font, LARGEST, SMALLEST_FONT_SIZE};
    LabelCheck check =
        checkLabels(file, CheckChoice{{}, false, SettingChoice{{}, true, c.clip}}, fitter, AREA);
    EXPECT_EQ(check.labels, static_cast<long>(c.lengths.size()));
    EXPECT_FALSE(check.reading.lenient);
    EXPECT_EQ(check.clipped, c.clipped);
    EXPECT_TRUE(near(check.smallestSize, c.smallest)) << check.smallestSize;
}

// 60 and 90 characters would need less than 6 pt, so they are clipped and the smallest size is 6.
// 45 still fit, at about 6.64 pt. The smallest size is that of the longest line, wherever its
// label stands in the file.
INSTANTIATE_TEST_SUITE_P(
    Typesetting, Checks,
    testing::Values(CheckCase{"ClipFitsEveryLabel", {3, 60, 90}, true, 2, SMALLEST_FONT_SIZE},
                    CheckCase{"TheSmallestNeeded", {3, 40, 35}, false, 0, sizeFor(40)},
                    CheckCase{"ClipCountsTheClipped", {3, 60, 40, 90}, true, 2, SMALLEST_FONT_SIZE},
                    CheckCase{"StrictPassesLabelsThatFit", {3, 29, 45}, false, 0, sizeFor(45)},
                    CheckCase{"ShortLabelsAllAtTheLargest", {3, 4, 5}, false, 0, LARGEST}),
    CaseName());

TEST(Typesetting, StrictNamesTheFirstTenClippedAndEndsTheRun) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelsWithFirstLines(std::vector<std::string>(12, std::string(60, 'W'))));
    LabelFile file = openLabelFile(dir / "labels.txt");
    LabelFont font("DejaVu Sans Mono");
    TextFitter fitter{font, LARGEST, SMALLEST_FONT_SIZE};
    // The lines naming labels go straight to stderr, while the closing summary travels in the
    // SheetError. The captured text must therefore hold ten lines and no summary, though the error
    // counts all 12.
    testing::internal::CaptureStderr();
    try {
        checkLabels(file, CheckChoice{{}, false, {}}, fitter, AREA);
        ADD_FAILURE() << "no error";
    } catch (const SheetError& error) {
        EXPECT_EQ(error.status, BAD_INPUT);
        EXPECT_EQ(error.subject, dir / "labels.txt");
        EXPECT_EQ(error.message, "12 labels do not fit in full even at 6 pt; nothing was written "
                                 "(a larger template or --clip helps)");
    }
    std::string errors = testing::internal::GetCapturedStderr();
    std::string expected;
    for (int label = 1; label <= 10; ++label) {
        expected += "tagsmith-sheet: " + (dir / "labels.txt") + ": label " + std::to_string(label) +
                    " (line " + std::to_string(label * 6 - 4) + ") does not fit even at 6 pt\n";
    }
    EXPECT_EQ(errors, expected);
}

TEST(Typesetting, ABrokenLayoutIsReadLenientlyOnlyWhenAllowed) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", "Ana\nStreet\n\nKim\nLee\n");
    LabelFile file = openLabelFile(dir / "labels.txt");
    LabelFont font("DejaVu Sans Mono");
    TextFitter fitter{font, LARGEST};
    // Read leniently, the blank line parts the text into two labels of two lines each. The same
    // LabelFile is then checked again below, this time without leave to read leniently, and must
    // be refused.
    LabelCheck check = checkLabels(file, CheckChoice{{}, true, {}}, fitter, AREA);
    EXPECT_TRUE(check.reading.lenient);
    EXPECT_EQ(check.labels, 2);
    EXPECT_TRUE(near(check.smallestSize, LARGEST));
    EXPECT_THROW(checkLabels(file, CheckChoice{{}, false, {}}, fitter, AREA), SheetError);
}

} // namespace
