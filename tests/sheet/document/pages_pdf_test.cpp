// Templates x start positions x offsets x copies, read back from the PDF: every label's text
// inside its rectangle, on its page, in reading order; the paper size and the page count.

#include <algorithm>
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
constexpr double MM = 72.0 / 25.4;
constexpr int LABELS = 25;
// pdftotext gives each word the font's full box, a little taller than its line.
constexpr double SLACK = 1.0;

struct Geometry {
    double paperWidth, paperHeight;
    int across, down;
    double x0, y0, dx, dy, width, height;
};

// A sheet of one's own in a folder of its own: a 4 x 6 grid of 45 x 40 mm on A4.
const char* OWN_TEMPLATE =
    R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Own" part="Grid" size="A4" _description="Test grid">
    <Label-rectangle id="0" width="45mm" height="40mm" round="2mm">
      <Markup-margin size="2mm"/>
      <Layout nx="4" ny="6" x0="15mm" y0="28.5mm" dx="45mm" dy="40mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

struct PageCase {
    std::string name;
    std::string templateName;
    bool ownFolder;
    Geometry sheet;
    int start;
    std::string offset;
    double offsetX, offsetY;
    int copies;
};

const Geometry AVERY_5160{8.5 * INCH, 11 * INCH,      3,        10,           0.15625 * INCH,
                          0.5 * INCH, 2.78125 * INCH, 1 * INCH, 2.625 * INCH, 1 * INCH};
const Geometry AVERY_L7163{210 * MM, 297 * MM, 2, 7, 9.5, 43, 292, 108, 280.9, 108};
// Butt-cut: its rows step 132.5 pt, a tenth of a point less than the label is tall.
const Geometry AVERY_L7161{210 * MM, 297 * MM, 3, 6, 21, 23, 186.9, 132.5, 180.2, 132.6};
// One label a page: a label printer's roll, whose page is the label, and a full-page label.
const Geometry BROTHER_DK1202{176, 283, 1, 1, 0, 0, 0, 0, 176, 283};
const Geometry AVERY_3114{8.5 * INCH, 11 * INCH, 1, 1, 0, 0, 0, 0, 8.5 * INCH, 11 * INCH};
const Geometry OWN_GRID{210 * MM,  297 * MM, 4,       6,       15 * MM,
                        28.5 * MM, 45 * MM,  40 * MM, 45 * MM, 40 * MM};

class SheetPages : public testing::TestWithParam<PageCase> {};

std::string word(const char* stem, int label) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d", stem, label);
    return text;
}

std::vector<std::vector<std::string>> numberedLabels() {
    std::vector<std::vector<std::string>> labels;
    for (int label = 1; label <= LABELS; ++label) {
        labels.push_back({word("Name", label), "  " + word("Street", label),
                          word("City", label) + " ST  12345-6789   "});
    }
    return labels;
}

TEST_P(SheetPages, EveryLabelSitsInItsRectangleOnItsPage) {
    const PageCase& c = GetParam();
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf(numberedLabels()));
    std::vector<std::string> arguments{
        "--template", c.templateName,           "--start",         std::to_string(c.start),
        "--copies",   std::to_string(c.copies), dir / "labels.txt"};
    if (c.ownFolder) {
        writeFileBytes(dir / "own-templates.xml", OWN_TEMPLATE);
        arguments.insert(arguments.begin(), {"--templates", dir.path});
    }
    if (!c.offset.empty()) {
        arguments.insert(arguments.begin(), {"--offset", c.offset});
    }
    SheetRun run = runSheet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    const Geometry& g = c.sheet;
    int perPage = g.across * g.down;
    int positions = c.start - 1 + LABELS * c.copies;
    PdfInfo info = infoOf(dir / "labels.pdf");
    EXPECT_EQ(info.pages, (positions + perPage - 1) / perPage);
    EXPECT_NEAR(info.width, g.paperWidth, 0.5);
    EXPECT_NEAR(info.height, g.paperHeight, 0.5);

    // Reading order: page by page, top row first, each row left to right.
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    // Words of one row differ in height by a rounding; rows lie far apart.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& one, const PdfWord& other) {
        if (one.page != other.page) {
            return one.page < other.page;
        }
        if (std::fabs(one.yMin - other.yMin) > SLACK) {
            return one.yMin < other.yMin;
        }
        return one.xMin < other.xMin;
    });
    for (const char* stem : {"Name", "Street", "City"}) {
        std::vector<const PdfWord*> found;
        for (const PdfWord& each : words) {
            if (each.text.rfind(stem, 0) == 0) {
                found.push_back(&each);
            }
        }
        ASSERT_EQ(found.size(), static_cast<std::size_t>(LABELS * c.copies)) << stem;
        for (int position = c.start - 1; position < positions; ++position) {
            int label = (position - (c.start - 1)) / c.copies + 1;
            const PdfWord& at = *found[static_cast<std::size_t>(position - (c.start - 1))];
            SCOPED_TRACE(word(stem, label) + " at position " + std::to_string(position + 1));
            int onPage = position % perPage;
            double left = g.x0 + (onPage % g.across) * g.dx + c.offsetX;
            double top = g.y0 + (onPage / g.across) * g.dy + c.offsetY;
            EXPECT_EQ(at.text, word(stem, label));
            EXPECT_EQ(at.page, position / perPage);
            EXPECT_GE(at.xMin, left - SLACK);
            EXPECT_LE(at.xMax, left + g.width + SLACK);
            EXPECT_GE(at.yMin, top - SLACK);
            EXPECT_LE(at.yMax, top + g.height + SLACK);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetPages,
    testing::Values(
        PageCase{"Avery5160", "Avery 5160", false, AVERY_5160, 1, "", 0, 0, 1},
        PageCase{"Avery5160StartOffset", "avery  5160", false, AVERY_5160, 14, "0.1in,-2mm",
                 0.1 * INCH, -2 * MM, 1},
        PageCase{"Avery5160Copies", "Avery 5160", false, AVERY_5160, 30, "-3pt,4pt", -3, 4, 2},
        PageCase{"AveryL7163", "Avery L7163", false, AVERY_L7163, 1, "", 0, 0, 1},
        PageCase{"AveryL7163StartOffset", "AVERY L7163", false, AVERY_L7163, 6, "-1.5mm,1mm",
                 -1.5 * MM, 1 * MM, 1},
        PageCase{"AveryL7161ButtCut", "Avery L7161", false, AVERY_L7161, 1, "", 0, 0, 1},
        PageCase{"BrotherDK1202Roll", "Brother DK-1202", false, BROTHER_DK1202, 1, "", 0, 0, 1},
        PageCase{"BrotherDK1202Copies", "brother dk-1202", false, BROTHER_DK1202, 1, "2mm,-1mm",
                 2 * MM, -1 * MM, 2},
        PageCase{"Avery3114FullPage", "Avery 3114", false, AVERY_3114, 1, "", 0, 0, 1},
        PageCase{"OwnGrid", "Own Grid", true, OWN_GRID, 1, "", 0, 0, 1},
        PageCase{"OwnGridStartCopies", "own grid", true, OWN_GRID, 24, "2mm,2mm", 2 * MM, 2 * MM,
                 3}),
    CaseName());

} // namespace
