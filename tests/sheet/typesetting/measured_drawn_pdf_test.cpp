// Measured = drawn, read back from the PDF: every word that pdftotext finds inside its
// label's text area, and every size in the content streams' text matrices at least the
// least size; a wrapped label; clipping at whole characters, checked on the ink at 300 dpi;
// and the refused runs with their messages.

#include <zlib.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// PDF lengths are in points, 72 to the inch, so every template measure in inches is multiplied by
// this before it is compared with a word's box.
constexpr double INCH = 72.0;
constexpr double EXACT = 0.01;
// pdftotext's box is the font's full height, a little taller than the line.
constexpr double FONT_BOX = 0.2;
constexpr int DPI = 300;

struct TextArea {
    double x, y, width, height;
};

// Avery 5160: labels 2.625 x 1 in, 3 across and 10 down, 2.78125 in apart across.
constexpr double COLUMN_PITCH = 2.78125 * INCH;

// The text area of position `index` (from 0), less 1/16 in.
TextArea avery5160(long index) {
    // Positions run across, then down. Index 4 gives column 1, row 1: x = 11.25 + 200.25 + 4.5 =
    // 216 pt and y = 36 + 72 + 4.5 = 112.5 pt, with an area of 180 x 63 pt.
    long column = index % 3;
    long row = index / 3;
    return TextArea{0.15625 * INCH + static_cast<double>(column) * COLUMN_PITCH + INCH / 16,
                    0.5 * INCH + static_cast<double>(row) * INCH + INCH / 16,
                    2.625 * INCH - INCH / 8, INCH - INCH / 8};
}

// The label of Avery 5160 a word lies on, by its middle.
long labelUnder(const PdfWord& word) {
    // Undoes the placing in avery5160: a middle at (220, 120) gives 208.75 / 200.25, so column 1,
    // and 84 / 72, so row 1, hence label 4. A word that runs out of its label is still given some
    // label here; it is inside() that then fails it.
    double x = (word.xMin + word.xMax) / 2 - 0.15625 * INCH;
    double y = (word.yMin + word.yMax) / 2 - 0.5 * INCH;
    return static_cast<long>(y / INCH) * 3 + static_cast<long>(x / (COLUMN_PITCH));
}

// Sideways the limit is 0.01 pt, since widths are what the fitting has to get right; up and down
// it is loosened by FONT_BOX.
bool inside(const PdfWord& word, const TextArea& area) {
    return word.xMin >= area.x - EXACT && word.xMax <= area.x + area.width + EXACT &&
           word.yMin >= area.y - FONT_BOX && word.yMax <= area.y + area.height + FONT_BOX;
}

// The streams of a PDF that cairo writes, each inflated.
std::vector<std::string> inflatedStreams(const std::string& pdf) {
    std::vector<std::string> streams;
    // The search also stops at the tail of each "endstream\n". What follows there is PDF syntax
    // and not deflated data, so inflate fails on it and the status check below drops it.
    for (std::size_t at = pdf.find("stream\n"); at != std::string::npos;
         at = pdf.find("stream\n", at + 1)) {
        std::size_t start = at + 7;
        std::size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) {
            break;
        }
        // The zeroed struct matters: null allocator fields make inflateInit use zlib's own, and
        // they have to be set before that call.
        z_stream inflater{};
        inflateInit(&inflater);
        inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
        inflater.avail_in = static_cast<uInt>(end - start);
        std::string out;
        char buffer[65536];
        int status = Z_OK;
        // Each pass hands over up to 64 KiB. Z_OK means there may be more; the end of the stream,
        // bad data or input that runs out each give another status, so the loop ends.
        while (status == Z_OK) {
            inflater.next_out = reinterpret_cast<Bytef*>(buffer);
            inflater.avail_out = sizeof buffer;
            status = inflate(&inflater, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - inflater.avail_out);
        }
        inflateEnd(&inflater);
        // Only data that inflated to its end counts; a stream that is not deflated or is cut short
        // is left out without an error.
        if (status == Z_STREAM_END) {
            streams.push_back(out);
        }
    }
    return streams;
}

// The size of every text shown: the text matrix's scale times the font size, as each
// showing operator finds them.
std::vector<double> shownSizes(const std::string& pdfPath) {
    // Groups 1 and 2 are the first two numbers of a Tm matrix, group 3 is the size of a Tf, and
    // group 4 is the end of a string or array before Tj or TJ. A scale set with cm is not matched,
    // so sizes are those before any such scale.
    static const std::regex operation(
        R"re((-?[0-9.]+) (-?[0-9.]+) -?[0-9.]+ -?[0-9.]+ -?[0-9.]+ -?[0-9.]+ Tm|/[^ ]+ (-?[0-9.]+) Tf|(\)|>|\]) ?T[jJ])re");
    std::vector<double> sizes;
    for (const std::string& stream : inflatedStreams(readFileBytes(pdfPath))) {
        double matrix = 1;
        double font = 1;
        for (std::sregex_iterator match(stream.begin(), stream.end(), operation), end; match != end;
             ++match) {
            if ((*match)[1].matched) {
                // The length of the matrix's first row is the scale whichever way the text is
                // turned: "10 0 0 10" and "0 10 -10 0" both give 10.
                matrix = std::hypot(std::stod((*match)[1]), std::stod((*match)[2]));
            } else if ((*match)[3].matched) {
                font = std::stod((*match)[3]);
            } else {
                // Matrix and font hold until the next Tm or Tf, so a text shown after "8 0 0 8 x y
                // Tm" and "/f 1 Tf" counts as 8 x 1 = 8.
                sizes.push_back(matrix * font);
            }
        }
    }
    return sizes;
}

// Addresses as a board holds them, short and long, some too long for one line at 8 pt.
std::vector<std::vector<std::string>> board() {
    return {{"Lee Sample", "400 Harbor Road", "Lakeview OH 44000-1234"},
            {"Ana Berg", "12 Elm Street", "Greenfield MA 01301-0042"},
            {"Bernadette Featherstonehaugh", "9 Quarry Lane, Apartment 1",
             "Rancho Santa Margarita CA 92688-1234"},
            {"Christopher Zimmermann-Moreno-Diaz", "1200 Lakeshore Boulevard, Apartment 12",
             "North Little Rock AR 72114-0001"},
            {"Zoë Ωμέγα", "Москва, улица Тверская 7", "Mill 12345"},
            {"Dominique O'Brien", "77 Riverside Terrace, Building 4, Floor 3, Apartment 311",
             "Springfield IL 62701-0001"}};
}

// The options are put before those all cases share; least is the size no text may go under, which
// follows --min-font-size where that is given.
struct BoardCase {
    std::string name;
    std::vector<std::string> options;
    double least;
};

class Boards : public testing::TestWithParam<BoardCase> {};

// With no -o the run writes labels.pdf beside labels.txt, which is where the checks look for it.
TEST_P(Boards, EveryWordInsideItsTextAreaAndNoSizeUnderTheLeast) {
    const BoardCase& c = GetParam();
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(board()));
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--encoding", "UTF-8", dir / "labels.txt"});
    SheetRun run = runSheet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    ASSERT_FALSE(words.empty());
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text);
        long label = labelUnder(word);
        // The board fills the first six positions, so a word on any later label is misplaced.
        ASSERT_LT(label, static_cast<long>(board().size()));
        EXPECT_TRUE(inside(word, avery5160(label)));
    }
    // The loop above sees only words that were drawn. Looking up the first word of each label
    // catches one that was left out altogether.
    for (const std::vector<std::string>& label : board()) {
        EXPECT_NE(findWord(words, label[0].substr(0, label[0].find(' '))), nullptr) << label[0];
    }
    std::vector<double> sizes = shownSizes(dir / "labels.pdf");
    ASSERT_FALSE(sizes.empty());
    for (double size : sizes) {
        // The 0.001 allows for the rounding of numbers written in the content stream.
        EXPECT_GE(size, c.least - 1e-3);
        EXPECT_LE(size, 10 + 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typesetting, Boards,
    testing::Values(BoardCase{"FixedPitch", {}, 8}, BoardCase{"SameSize", {"--same-size"}, 8},
                    BoardCase{"Proportional", {"--font", "DejaVu Serif"}, 8},
                    BoardCase{"ProportionalSans", {"--font", "DejaVu Sans"}, 8},
                    BoardCase{"LeastSeven", {"--min-font-size", "7"}, 7},
                    BoardCase{"LeastNine", {"--min-font-size", "9"}, 9}),
    CaseName());

// Looks up each word of a line, split at single spaces, and keeps a null where one is not found,
// so callers must check before they read. At the last word find gives npos, min turns that into
// the line's end, and the loop stops.
std::vector<const PdfWord*> wordsOfLine(const std::vector<PdfWord>& words,
                                        const std::string& line) {
    std::vector<const PdfWord*> found;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = std::min(line.find(' ', at), line.size());
        found.push_back(findWord(words, line.substr(at, end - at)));
        at = end + 1;
    }
    return found;
}

// A character is 1233/2048 of the size wide, 6.02 pt at 10 pt, so 29 fit in 180 pt. "A street name
// that is far too" has exactly 29, which is why "long" must start the next line.
TEST(Wrapping, ALongLineIsBrokenAtASpaceLeftAlignedAtTheLargestSize) {
    TempDir dir;
    std::string street = "A street name that is far too long to fit on one line at all";
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Kim Lee", street, "Town 12345"}}));
    SheetRun run = runSheet({dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    TextArea area = avery5160(0);
    const PdfWord* kim = findWord(words, "Kim");
    const PdfWord* first = findWord(words, "A");
    const PdfWord* broken = findWord(words, "long");
    const PdfWord* town = findWord(words, "Town");
    const PdfWord* code = findWord(words, "12345");
    ASSERT_TRUE(kim && first && broken && town && code);
    // Its other lines kept; the street on two lines, both from the left.
    EXPECT_NEAR(first->xMin, area.x, EXACT);
    EXPECT_NEAR(broken->xMin, area.x, EXACT);
    EXPECT_GT(broken->yMin, first->yMax - FONT_BOX);
    EXPECT_NEAR(town->yMin, code->yMin, EXACT);
    for (const PdfWord& word : words) {
        EXPECT_TRUE(inside(word, area)) << word.text;
    }
    for (double size : shownSizes(dir / "labels.pdf")) {
        // Breaking comes before shrinking here: the label still fits its height at 10 pt with the
        // street broken, so nothing is set smaller.
        EXPECT_NEAR(size, 10, 1e-3);
    }
    // Not even at the least size does the street fit whole.
    EXPECT_EQ(runSheet({"--no-wrap", dir / "labels.txt"}).exitCode, 1);
}

// The size is chosen on the sheet as the template gives it; the printer's scale stretches
// the text drawn with everything else.
TEST(Sizes, AreChosenBeforeTheScale) {
    TempDir dir;
    std::string line(37, 'W'); // 8.08 pt on Avery 5160, 7.7 pt in a text area 5 % smaller
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", line, "Town"}}));
    ASSERT_EQ(runSheet({dir / "labels.txt", "-o", dir / "plain.pdf"}).exitCode, 0);
    SheetRun scaled = runSheet({"--scale", "0.95,0.95", dir / "labels.txt", "-o", dir / "s.pdf"});
    // Success is itself part of the check: measured in the scaled area the line would need 7.7 pt,
    // under the least size of 8, and as one word it has no space to break at.
    ASSERT_EQ(scaled.exitCode, 0) << scaled.errors;
    std::vector<PdfWord> plainWords = wordsOf(dir / "plain.pdf");
    std::vector<PdfWord> scaledWords = wordsOf(dir / "s.pdf");
    const PdfWord* plain = findWord(plainWords, line);
    const PdfWord* stretched = findWord(scaledWords, line);
    ASSERT_TRUE(plain && stretched);
    // Each fills its text area: the label scaled, less the margin.
    EXPECT_NEAR(plain->xMax - plain->xMin, avery5160(0).width, 0.05);
    // The margin is not scaled: 0.95 x 189 - 9 = 170.55 pt, where scaling the whole text area
    // would give 171. The tolerance of 0.05 tells the two apart.
    EXPECT_NEAR(stretched->xMax - stretched->xMin, 0.95 * 2.625 * INCH - INCH / 8, 0.05);
    for (double size : shownSizes(dir / "plain.pdf")) {
        EXPECT_NEAR(size, 180 / (37 * 1233.0 / 2048), 1e-3);
    }
}

TEST(Wrapping, ThePostalCodeLineStaysWholeWhereAnotherCanBreak) {
    TempDir dir;
    // At 10 pt both long lines would break; at 8.3 pt the postal code's line fits whole.
    std::string postal = "Rancho Santa Margarita CA 92688-1234";
    // The postal line has 36 characters, so it fits at 180 / (36 x 0.602) = 8.3 pt. The street has
    // 60 and breaks even there, after "Building", which ends at character 34.
    std::string street = "1200 Lakeshore Boulevard, Building 4, Floor 3, Apartment 311";
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Kim Lee", street, postal}}));
    SheetRun run = runSheet({dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    std::vector<const PdfWord*> postalWords = wordsOfLine(words, postal);
    for (const PdfWord* word : postalWords) {
        // The first pass checks postalWords[0] before the next line reads it for the comparison.
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->yMin, postalWords[0]->yMin, EXACT) << word->text;
    }
    const PdfWord* lake = findWord(words, "Lakeshore");
    const PdfWord* apartment = findWord(words, "Apartment");
    ASSERT_TRUE(lake && apartment);
    EXPECT_GT(apartment->yMin, lake->yMax - FONT_BOX); // the street is the one broken
    for (double size : shownSizes(dir / "labels.pdf")) {
        EXPECT_GE(size, 8 - 1e-3);
        // The upper bound shows that the size was brought down to keep the postal line whole;
        // broken at 10 pt, it would fail here.
        EXPECT_LT(size, 9);
    }
}

TEST(Wrapping, SameSizeFixesOnlyTheSize) {
    TempDir dir;
    std::string street = "1200 Lakeshore Boulevard, Building 4, Floor 3, Apartment 311";
    // The short first label would take 10 pt by itself, so one size for both shows that the second
    // label's 8.3 pt was applied to it as well.
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "Street", "Town"},
                                {"Kim Lee", street, "Rancho Santa Margarita CA 92688-1234"}}));
    ASSERT_EQ(runSheet({"--same-size", dir / "labels.txt"}).exitCode, 0);
    std::vector<double> sizes = shownSizes(dir / "labels.pdf");
    ASSERT_FALSE(sizes.empty());
    for (double size : sizes) {
        EXPECT_NEAR(size, sizes[0], 1e-3);
        EXPECT_GE(size, 8 - 1e-3);
        EXPECT_LT(size, 9);
    }
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    const PdfWord* lake = findWord(words, "Lakeshore");
    const PdfWord* apartment = findWord(words, "Apartment");
    ASSERT_TRUE(lake && apartment);
    EXPECT_GT(apartment->yMin, lake->yMax - FONT_BOX); // still broken at that size
}

TEST(Wrapping, TurnedOnATallLabelWhereItIsLarger) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Kim Lee", "1200 Lakeshore Boulevard, Apartment 12",
                                 "North Little Rock AR 72114-0001"}}));
    SheetRun run = runSheet({"--template", "Dymo 99010", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const PdfWord& word : wordsOf(dir / "labels.pdf")) {
        // This holds only for words of two or more characters: "12" is 1.20 times the size long
        // against a line about 1.16 high, while a single character would look upright even when
        // turned.
        EXPECT_GT(word.yMax - word.yMin, word.xMax - word.xMin) << word.text; // turned
    }
    for (double size : shownSizes(dir / "labels.pdf")) {
        EXPECT_GE(size, 8 - 1e-3);
    }
}

long pixel(double points) {
    return std::lround(points * DPI / INCH);
}

// Ink in the label's band past the text area's right edge, more than a pixel out.
long inkPastTheRight(const GrayPage& page, const TextArea& area) {
    // For label 0 the edge is at 195.75 pt, pixel 816, and counting starts at pixel 818, which
    // leaves room for the soft edge of a glyph.
    long right = pixel(area.x + area.width) + 1;
    long inkedPixels = 0;
    for (long y = pixel(area.y) - 1; y <= pixel(area.y + area.height) + 1; ++y) {
        // The band ends 1/8 in past the text area, in the gap before the next column, so a
        // neighbour's ink is not counted.
        for (long x = right + 1; x < pixel(area.x + area.width + INCH / 8); ++x) {
            // Where char is signed, a white 255 would read as -1 and count as ink without the
            // cast.
            inkedPixels += static_cast<unsigned char>(
                               page.pixels[static_cast<std::size_t>(y * page.width + x)]) < 128
                               ? 1
                               : 0;
        }
    }
    return inkedPixels;
}

struct ClipCase {
    std::string name;
    std::string family;
    std::string line;
};

class Clips : public testing::TestWithParam<ClipCase> {};

TEST_P(Clips, CutAtWholeCharactersWithNothingPastTheTextArea) {
    const ClipCase& c = GetParam();
    TempDir dir;
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{c.line, c.line, "Town 12345"}, {"Ana", "Street", "Town"}}));
    SheetRun run = runSheet(
        {"--font", c.family, "--no-wrap", "--clip", "--encoding", "UTF-8", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("label 1 (line 2) does not fit even at 8 pt; set at 8 pt and "
                              "clipped"),
              std::string::npos);
    TextArea area = avery5160(0);
    // pdftotext's boxes come from the font's measures, not from the glyph shapes, so ink that runs
    // over the edge shows only in the rendered page.
    EXPECT_EQ(inkPastTheRight(firstPageOf(dir / "labels.pdf", dir / "page", DPI), area), 0);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    for (const PdfWord& word : words) {
        EXPECT_TRUE(inside(word, avery5160(labelUnder(word)))) << word.text;
    }
    EXPECT_NE(findWord(words, "Town"), nullptr);
    for (double size : shownSizes(dir / "labels.pdf")) {
        EXPECT_GE(size, 8 - 1e-3);
    }
}

// The cases vary what a cut can fall on: spaces, wide letters with no space, letters of two bytes,
// and an e followed by U+0301, which is two code points but one character on paper.
INSTANTIATE_TEST_SUITE_P(
    Typesetting, Clips,
    testing::Values(
        ClipCase{"SerifApartmentOne", "DejaVu Serif",
                 "Apartment 1 Apartment 1 Apartment 1 Apartment 1 Apartment 1 Apartment 1"},
        ClipCase{"SerifWideLetters", "DejaVu Serif", std::string(60, 'W') + std::string(30, 'M')},
        ClipCase{"MonoCyrillicAndGreek", "DejaVu Sans Mono",
                 "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩ"},
        ClipCase{"MonoCombiningMarks", "DejaVu Sans Mono",
                 "Jose\xCC\x81 Jose\xCC\x81 Jose\xCC\x81 Jose\xCC\x81 Jose\xCC\x81 Jose\xCC\x81 "
                 "Jose\xCC\x81 Jose\xCC\x81 Jose\xCC\x81"}),
    CaseName());

// Lines past the text area's bottom at the least size are left out whole.
TEST(Clipping, DropsTheLinesThatDoNotFitWholeFromTopToBottom) {
    TempDir dir;
    // Written by hand to get one label of nine lines. Each line is a single word, so the count of
    // words below is the count of lines drawn.
    std::string bytes = "\r\n";
    for (int line = 1; line <= 9; ++line) {
        bytes += "Line" + std::to_string(line) + "\r\n";
    }
    writeFileBytes(dir / "labels.txt", bytes + "\r\n\r\n");
    SheetRun run = runSheet({"--lenient", "--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    // 63 pt hold six lines of 8 pt, 9.3 pt apart.
    ASSERT_EQ(words.size(), 6u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, "Line" + std::to_string(i + 1));
        EXPECT_TRUE(inside(words[i], avery5160(0))) << words[i].text;
    }
}

// Sixty W in one word have no space to break at and take 289 pt at 8 pt against 180, so each label
// is refused.
std::vector<std::vector<std::string>> tooLong(int count) {
    std::vector<std::vector<std::string>> labels;
    for (int i = 0; i < count; ++i) {
        labels.push_back({"Ana", std::string(60, 'W'), "Town"});
    }
    return labels;
}

TEST(Refusal, TenLabelsNamedThenTheCountAndWhatHelps) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(tooLong(12)));
    SheetRun run = runSheet({dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string file = "tagsmith-sheet: " + (dir / "labels.txt");
    std::string expected;
    for (int label = 1; label <= 10; ++label) {
        // Each label takes six lines of the file and its second address line is the long one, but
        // the line named is the label's first: label 1 gives 2, label 10 gives 56.
        expected += file + ": label " + std::to_string(label) + " (line " +
                    std::to_string(label * 6 - 4) + ") does not fit even at 8 pt\n";
    }
    expected += file + ": 12 labels do not fit in full even at 8 pt; nothing was written (a "
                       "larger template, a smaller --min-font-size or --clip helps)\n";
    EXPECT_EQ(run.errors, expected);
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
}

TEST(Refusal, TheLaterOfClipAndStrictCounts) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(tooLong(1)));
    // The refused run has to come first: after the accepted one, labels.pdf would exist and the
    // check that nothing was written would fail.
    EXPECT_EQ(runSheet({"--clip", "--strict", dir / "labels.txt"}).exitCode, 1);
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
    EXPECT_EQ(runSheet({"--strict", "--clip", dir / "labels.txt"}).exitCode, 0);
    EXPECT_TRUE(fileExists(dir / "labels.pdf"));
}

struct BlankCase {
    std::string name;
    std::vector<std::string> options;
};

class Blanks : public testing::TestWithParam<BlankCase> {};

// The whole error output is compared, so the label's own message must come before the one that
// sums up the run.
TEST_P(Blanks, RefuseTheRunEvenWithClip) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana Berg", "12 Elm Street", "Town"}}));
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back("--clip");
    arguments.push_back(dir / "labels.txt");
    SheetRun run = runSheet(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + (dir / "labels.txt") +
                              ": label 1 (line 2) would be blank even clipped at 8 pt\n"
                              "tagsmith-sheet: --clip: 1 label would be blank even clipped at 8 "
                              "pt; nothing was written (a larger template or a smaller --margin "
                              "leaves room)\n");
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
}

// A margin of 0.5 in on both sides of a label 1 in high leaves 1 - 2 x 0.5 = 0 in for text.
INSTANTIATE_TEST_SUITE_P(Typesetting, Blanks,
                         testing::Values(BlankCase{"HalfInchMarginOn5160", {"--margin", "0.5in"}},
                                         BlankCase{"HisagoOP2504", {"--template", "OP2504"}},
                                         BlankCase{"HisagoOP2505", {"--template", "OP2505"}}),
                         CaseName());

} // namespace
