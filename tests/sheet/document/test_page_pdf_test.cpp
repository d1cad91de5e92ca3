// The test page read back from the PDF: the line naming the sheet, the offset and the
// scale; rulers clear of the quarter inch along the paper's edges, of every label and of
// that line; and a second page for the rulers where the sheet leaves them no room.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet/templates/templates.hpp"
#include "sheet_run.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr double INCH = 72.0;
constexpr double MM = 72.0 / 25.4;
constexpr double QUARTER_INCH = 6.35 * MM;
constexpr double LETTER_WIDTH = 8.5 * INCH;
constexpr double LETTER_HEIGHT = 11 * INCH;
constexpr double A4_WIDTH = 210 * MM;
constexpr double A4_HEIGHT = 297 * MM;
// An outline's half width, and a pixel either side that its smoothing may darken.
constexpr double OUTLINE_REACH = 2.0;
constexpr unsigned char PAPER = 0xff;

// A sheet as its template gives it, in points.
struct Sheet {
    double paperWidth;
    double paperHeight;
    LabelGrid grid;
    double labelWidth;
    double labelHeight;
    double cornerRadius;
};

const Sheet AVERY_5160{
    LETTER_WIDTH, LETTER_HEIGHT, {3, 10, 0.15625 * INCH, 0.5 * INCH, 2.78125 * INCH, INCH},
    2.625 * INCH, INCH,          0.0625 * INCH};
const Sheet AVERY_L7163{A4_WIDTH, A4_HEIGHT, {2, 7, 9.5, 43, 292, 108}, 280.9, 108, 5};
const Sheet AVERY_L7161{A4_WIDTH, A4_HEIGHT, {3, 6, 21, 23, 186.9, 132.5}, 180.2, 132.6, 7};
const Sheet AVERY_3114{LETTER_WIDTH, LETTER_HEIGHT, {1, 1, 0, 0, 0, 0},
                       LETTER_WIDTH, LETTER_HEIGHT, 0};

struct TestPageCase {
    std::string name;
    std::string templateName;
    Sheet sheet;
    std::vector<std::string> arguments;
    double offsetX; // as the arguments give it, in points
    double offsetY;
    double scaleX;
    double scaleY;
    std::string line;               // the line naming the sheet, the offset and the scale
    long linePage;                  // from 0
    std::vector<long> rulersByPage; // every page's rulers, each one "100 mm"
};

const std::vector<TestPageCase> CASES{
    {"Avery5160",
     "Avery 5160",
     AVERY_5160,
     {},
     0,
     0,
     1,
     1,
     "Avery 5160 \u00b7 offset 0.00mm,0.00mm \u00b7 scale 1.000,1.000",
     0,
     {4}},
    {"Avery5160OffsetAndScaled",
     "Avery 5160",
     AVERY_5160,
     {"--offset", "1mm,-0.5mm", "--scale", "1.005,0.996"},
     1 * MM,
     -0.5 * MM,
     1.005,
     0.996,
     "Avery 5160 \u00b7 offset 1.00mm,-0.50mm \u00b7 scale 1.005,0.996",
     0,
     {4}},
    // One gap between two columns: one ruler up the page there, two across it.
    {"AveryL7163",
     "Avery L7163",
     AVERY_L7163,
     {"--offset", "0.02in,0"},
     0.02 * INCH,
     0,
     1,
     1,
     "Avery L7163 \u00b7 offset 0.51mm,0.00mm \u00b7 scale 1.000,1.000",
     0,
     {3}},
    // Butt-cut, and a quarter inch or less beside it: the rulers and the line on a page of
    // their own.
    {"AveryL7161ButtCut",
     "Avery L7161",
     AVERY_L7161,
     {},
     0,
     0,
     1,
     1,
     "Avery L7161 \u00b7 offset 0.00mm,0.00mm \u00b7 scale 1.000,1.000",
     1,
     {0, 4}},
    {"Avery3114FullPage",
     "Avery 3114",
     AVERY_3114,
     {"--scale", "0.98,0.98"},
     0,
     0,
     0.98,
     0.98,
     "Avery 3114 \u00b7 offset 0.00mm,0.00mm \u00b7 scale 0.980,0.980",
     1,
     {0, 4}},
};

std::vector<Rect> labelsOf(const TestPageCase& page) {
    const Sheet& sheet = page.sheet;
    const LabelGrid& grid = sheet.grid;
    std::vector<Rect> labels;
    for (int row = 0; row < grid.down; ++row) {
        for (int column = 0; column < grid.across; ++column) {
            labels.push_back(Rect{(grid.x0 + column * grid.dx) * page.scaleX + page.offsetX,
                                  (grid.y0 + row * grid.dy) * page.scaleY + page.offsetY,
                                  sheet.labelWidth * page.scaleX, sheet.labelHeight * page.scaleY});
        }
    }
    return labels;
}

Rect boxOf(const PdfWord& word) {
    return Rect{word.xMin, word.yMin, word.xMax - word.xMin, word.yMax - word.yMin};
}

Rect grown(const Rect& box, double by) {
    return Rect{box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

bool holds(const Rect& box, double x, double y) {
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// A pixel (its centre, in points at 72 an inch) of the page that is not paper.
bool inked(const GrayPage& image, long x, long y) {
    return static_cast<unsigned char>(
               image.pixels[static_cast<std::size_t>(y * image.width + x)]) != PAPER;
}

// The words of one page, in pdftotext's order.
std::vector<PdfWord> wordsOnPage(const std::vector<PdfWord>& words, long page) {
    std::vector<PdfWord> on;
    std::copy_if(words.begin(), words.end(), std::back_inserter(on),
                 [&](const PdfWord& word) { return word.page == page; });
    return on;
}

// The line's words, found by its first word: the same line of text.
std::vector<PdfWord> lineOf(const std::vector<PdfWord>& words, const std::string& first) {
    auto start = std::find_if(words.begin(), words.end(),
                              [&](const PdfWord& word) { return word.text == first; });
    std::vector<PdfWord> line;
    for (auto at = start;
         at != words.end() && at->page == start->page && std::fabs(at->yMin - start->yMin) < 0.01;
         ++at) {
        line.push_back(*at);
    }
    return line;
}

std::string joined(const std::vector<PdfWord>& words) {
    std::string text;
    for (const PdfWord& word : words) {
        text += (text.empty() ? "" : " ") + word.text;
    }
    return text;
}

Rect unionOf(const std::vector<PdfWord>& words) {
    double left = words.front().xMin;
    double top = words.front().yMin;
    double right = words.front().xMax;
    double bottom = words.front().yMax;
    for (const PdfWord& word : words) {
        left = std::min(left, word.xMin);
        top = std::min(top, word.yMin);
        right = std::max(right, word.xMax);
        bottom = std::max(bottom, word.yMax);
    }
    return Rect{left, top, right - left, bottom - top};
}

class TestPages : public testing::TestWithParam<TestPageCase> {
  protected:
    void SetUp() override {
        std::vector<std::string> arguments{"--test-page", "--template", GetParam().templateName,
                                           "-o", dir / "test.pdf"};
        arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        SheetRun run = runSheet(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        words = wordsOf(dir / "test.pdf");
    }

    GrayPage image(long page) { return pageImageOf(dir / "test.pdf", page, dir / "page"); }

    TempDir dir;
    std::vector<PdfWord> words;
};

TEST_P(TestPages, NameTheSheetTheOffsetAndTheScaleInOneLineClearOfEdgesAndLabels) {
    const TestPageCase& page = GetParam();
    std::vector<PdfWord> line = lineOf(words, "Avery");
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(joined(line), page.line);
    EXPECT_EQ(line.front().page, page.linePage);
    Rect box = unionOf(line);
    EXPECT_GE(box.x, QUARTER_INCH);
    EXPECT_GE(box.y, QUARTER_INCH);
    EXPECT_LE(box.x + box.width, page.sheet.paperWidth - QUARTER_INCH);
    EXPECT_LE(box.y + box.height, page.sheet.paperHeight - QUARTER_INCH);
    if (page.linePage == 0) {
        for (const Rect& label : labelsOf(page)) {
            EXPECT_FALSE(overlap(box, label)) << label.x << "," << label.y;
        }
    }
    // Nothing else runs into it: a frame of paper around the line.
    GrayPage pixels = image(page.linePage);
    Rect inner = grown(box, 0.5);
    Rect outer = grown(box, 3);
    for (long y = static_cast<long>(outer.y); y < static_cast<long>(outer.y + outer.height); ++y) {
        for (long x = static_cast<long>(outer.x); x < static_cast<long>(outer.x + outer.width);
             ++x) {
            if (!holds(inner, x + 0.5, y + 0.5)) {
                EXPECT_FALSE(inked(pixels, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_P(TestPages, PutTheRulersBesideTheLabelsOrOnAPageOfTheirOwn) {
    const TestPageCase& page = GetParam();
    EXPECT_EQ(infoOf(dir / "test.pdf").pages, static_cast<long>(page.rulersByPage.size()));
    for (std::size_t at = 0; at < page.rulersByPage.size(); ++at) {
        std::vector<PdfWord> on = wordsOnPage(words, static_cast<long>(at));
        long rulers = std::count_if(on.begin(), on.end(),
                                    [](const PdfWord& word) { return word.text == "mm"; });
        EXPECT_EQ(rulers, page.rulersByPage[at]) << "page " << at + 1;
    }
}

// Many printers print nothing in the quarter inch along the paper's edges: only the labels'
// outlines, where the sheet puts them, are drawn there.
TEST_P(TestPages, LeaveTheQuarterInchAlongEveryEdgeToTheLabels) {
    const TestPageCase& page = GetParam();
    std::vector<Rect> labels = labelsOf(page);
    for (long at = 0; at < static_cast<long>(page.rulersByPage.size()); ++at) {
        GrayPage pixels = image(at);
        for (long y = 0; y < pixels.height; ++y) {
            for (long x = 0; x < pixels.width; ++x) {
                bool nearEdge = x < QUARTER_INCH || y < QUARTER_INCH ||
                                x + 1 > pixels.width - QUARTER_INCH ||
                                y + 1 > pixels.height - QUARTER_INCH;
                bool onLabel =
                    at == 0 && std::any_of(labels.begin(), labels.end(), [&](const Rect& label) {
                        return holds(grown(label, OUTLINE_REACH), x + 0.5, y + 0.5);
                    });
                if (nearEdge && !onLabel && inked(pixels, x, y)) {
                    ADD_FAILURE() << "page " << at + 1 << " ink at " << x << "," << y;
                    return;
                }
            }
        }
    }
}

// Inside each label's outline there is only its number: no ruler crosses an outline or a
// number, and none runs inside a label.
TEST_P(TestPages, LeaveEveryLabelToItsOutlineAndItsNumber) {
    const TestPageCase& page = GetParam();
    GrayPage pixels = image(0);
    std::vector<Rect> numbers;
    for (const PdfWord& word : wordsOnPage(words, 0)) {
        if (word.yMax - word.yMin > 10) { // the numbers, larger than the rulers' figures
            numbers.push_back(grown(boxOf(word), 1));
        }
    }
    double corner = page.sheet.cornerRadius * std::max(page.scaleX, page.scaleY) + OUTLINE_REACH;
    for (const Rect& label : labelsOf(page)) {
        Rect inside = grown(label, -OUTLINE_REACH - 1);
        long inkedPixels = 0;
        for (long y = static_cast<long>(std::ceil(inside.y));
             y < static_cast<long>(inside.y + inside.height); ++y) {
            for (long x = static_cast<long>(std::ceil(inside.x));
                 x < static_cast<long>(inside.x + inside.width); ++x) {
                double cx = x + 0.5;
                double cy = y + 0.5;
                bool inCorner = (cx < label.x + corner || cx > label.x + label.width - corner) &&
                                (cy < label.y + corner || cy > label.y + label.height - corner);
                bool inNumber =
                    std::any_of(numbers.begin(), numbers.end(),
                                [&](const Rect& number) { return holds(number, cx, cy); });
                inkedPixels += !inCorner && !inNumber && inked(pixels, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(inkedPixels, 0) << "the label at " << label.x << "," << label.y;
    }
}

// The rulers measure 100 mm at the scale, from the middle of their 0 to that of their
// "100 mm": across the page by the first scale, up it by the second.
TEST_P(TestPages, MeasureAHundredMillimetresAtTheScale) {
    const TestPageCase& page = GetParam();
    long last = static_cast<long>(page.rulersByPage.size()) - 1; // where the rulers are
    std::vector<PdfWord> on = wordsOnPage(words, last);
    long measured = 0;
    for (std::size_t at = 0; at + 1 < on.size(); ++at) {
        if (on[at].text != "100" || on[at + 1].text != "mm") {
            continue;
        }
        const PdfWord& hundred = on[at];
        const PdfWord& unit = on[at + 1];
        bool across = std::fabs(hundred.yMin - unit.yMin) < 0.01;
        // Its 0: the nearest "0" in line with it.
        double best = 1e9;
        for (const PdfWord& zero : on) {
            if (zero.text != "0") {
                continue;
            }
            double along = across ? (hundred.xMin + unit.xMax) / 2 - (zero.xMin + zero.xMax) / 2
                                  : (zero.yMin + zero.yMax) / 2 - (unit.yMin + hundred.yMax) / 2;
            bool inLine = across ? std::fabs(zero.yMin - hundred.yMin) < 0.01
                                 : std::fabs(zero.xMin - hundred.xMin) < 0.01;
            if (inLine && along > 0 && along < best) {
                best = along;
            }
        }
        double expected = 100 * MM * (across ? page.scaleX : page.scaleY);
        EXPECT_NEAR(best, expected, 0.5)
            << (across ? "across" : "up") << " at " << hundred.xMin << "," << hundred.yMin;
        ++measured;
    }
    EXPECT_EQ(measured, page.rulersByPage.back());
}

INSTANTIATE_TEST_SUITE_P(Sheets, TestPages, testing::ValuesIn(CASES), CaseName());

} // namespace
