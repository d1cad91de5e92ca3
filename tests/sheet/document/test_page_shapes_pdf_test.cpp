// The test page of shaped labels read back from the PDF: each label's number inside its text
// area, off a disc's hole and a cut through the label's middle.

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

} // namespace
