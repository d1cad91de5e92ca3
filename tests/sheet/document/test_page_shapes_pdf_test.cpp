// The test page of shaped labels read back from the PDF: each label's number inside its text
// area, off a disc's hole and a cut through the label's middle; and a ruler up the page
// between two columns as far from the one as from the other.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/templates/templates.hpp"
#include "sheet_run.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// pdftotext gives each word the font's full box, a little larger than its ink.
constexpr double SLACK = 1.0;
// An outline's half width, and a pixel either side that its smoothing may darken.
constexpr double OUTLINE_REACH = 2.0;
// The numbers, at 14 pt, are taller than a turned ruler's "100" (its figures at 6 pt).
constexpr double NUMBER_HEIGHT = 13.0;
constexpr unsigned char PAPER = 0xff;

const TemplateDatabase& database() {
    static const TemplateDatabase installed = loadTemplates(TAGSMITH_TEMPLATES_DIR);
    return installed;
}

struct ShapedSheet {
    std::string name;
    std::string sheet;
};

class ShapedTestPages : public testing::TestWithParam<ShapedSheet> {
  protected:
    void SetUp() override {
        const SheetTemplate* sheet = findTemplate(database(), GetParam().sheet);
        ASSERT_NE(sheet, nullptr);
        geometry = geometryOf(*sheet);
        SheetRun run =
            runSheet({"--test-page", "--template", GetParam().sheet, "-o", dir / "test.pdf"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        words = wordsOf(dir / "test.pdf");
    }

    TempDir dir;
    SheetGeometry geometry{};
    std::vector<PdfWord> words;
};

bool isNumber(const PdfWord& word) {
    return word.page == 0 && word.yMax - word.yMin > NUMBER_HEIGHT &&
           std::all_of(word.text.begin(), word.text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

TEST_P(ShapedTestPages, SetEachNumberInsideItsLabelsTextArea) {
    long numbers = 0;
    for (const PdfWord& word : words) {
        if (!isNumber(word)) {
            continue;
        }
        auto position = static_cast<std::size_t>(std::stol(word.text));
        ASSERT_GE(position, 1U);
        ASSERT_LE(position, geometry.labels.size());
        Rect area = textArea(geometry, geometry.labels[position - 1]);
        EXPECT_GE(word.xMin, area.x - SLACK) << word.text;
        EXPECT_LE(word.xMax, area.x + area.width + SLACK) << word.text;
        EXPECT_GE(word.yMin, area.y - SLACK) << word.text;
        EXPECT_LE(word.yMax, area.y + area.height + SLACK) << word.text;
        ++numbers;
    }
    EXPECT_EQ(numbers, static_cast<long>(geometry.labels.size()));
}

const ShapedSheet SHAPED[] = {
    {"round", "Avery 3274.3"},    {"oval", "Begalabel V-200"},
    {"disc", "Avery L6015"},      {"card_disc", "Neato HandiCD-R"},
    {"cut_line", "Rayfilm 8010"}, {"card_with_hole", "Rayfilm CRD1"},
};

INSTANTIATE_TEST_SUITE_P(TheDatabase, ShapedTestPages, testing::ValuesIn(SHAPED), CaseName{});

bool inked(const GrayPage& image, long x, long y) {
    return static_cast<unsigned char>(
               image.pixels[static_cast<std::size_t>(y * image.width + x)]) != PAPER;
}

// The nearest label edges left and right of x among the labels that span y.
struct Gap {
    double left = -INFINITY;
    double right = INFINITY;
};

Gap gapAt(const SheetGeometry& geometry, double x, double y) {
    Gap gap;
    for (const Rect& label : geometry.labels) {
        if (y < label.y || y > label.y + label.height) {
            continue;
        }
        if (label.x + label.width <= x) {
            gap.left = std::max(gap.left, label.x + label.width);
        } else if (label.x >= x) {
            gap.right = std::min(gap.right, label.x);
        }
    }
    return gap;
}

// Round labels and Avery 5163 leave a column gap wider than a ruler (13.5 pt), and no room
// beside the columns.
TEST(ShapedTestPage, PutsARulerUpThePageInTheMiddleOfItsGap) {
    for (const char* name : {"Avery 3274.3", "Avery 5163"}) {
        SCOPED_TRACE(name);
        const SheetTemplate* sheet = findTemplate(database(), name);
        ASSERT_NE(sheet, nullptr);
        SheetGeometry geometry = geometryOf(*sheet);
        TempDir dir;
        ASSERT_EQ(runSheet({"--test-page", "--template", name, "-o", dir / "test.pdf"}).exitCode,
                  0);
        std::vector<PdfWord> words = wordsOf(dir / "test.pdf");
        GrayPage image = pageImageOf(dir / "test.pdf", 0, dir / "page");
        long between = 0;
        for (std::size_t at = 0; at + 1 < words.size(); ++at) {
            // Turned, it reads from bottom to top: "mm" above "100".
            const PdfWord& hundred = words[at];
            bool upright = hundred.text == "100" && words[at + 1].text == "mm" &&
                           std::fabs(hundred.yMin - words[at + 1].yMin) > 0.01;
            if (!upright) {
                continue;
            }
            // Its middle, 50 mm below its "100 mm".
            double y = hundred.yMax + 50 * 72 / 25.4;
            Gap gap = gapAt(geometry, (hundred.xMin + hundred.xMax) / 2, y);
            if (!std::isfinite(gap.left) || !std::isfinite(gap.right)) {
                continue; // beside the printed part's edge
            }
            double first = INFINITY;
            double last = -INFINITY;
            for (long row = static_cast<long>(y - 50); row < static_cast<long>(y + 50); ++row) {
                for (long x = static_cast<long>(gap.left + OUTLINE_REACH);
                     x < static_cast<long>(gap.right - OUTLINE_REACH); ++x) {
                    if (inked(image, x, row)) {
                        first = std::min(first, x + 0.0);
                        last = std::max(last, x + 1.0);
                    }
                }
            }
            ASSERT_TRUE(std::isfinite(first));
            EXPECT_NEAR(first - gap.left, gap.right - last, 1.5)
                << "the ruler at " << first << " in the gap " << gap.left << " to " << gap.right;
            ++between;
        }
        EXPECT_GT(between, 0);
    }
}

} // namespace
