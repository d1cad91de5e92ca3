// One table of stocks from the installed template database, read back from the PDF: every
// word inside its own label's text area, on the page its place gives, every label there,
// and the page the size of the template's paper. Round, oval and disc labels are also
// checked against the shape itself: each word's box inside the shape less the margin; a
// label cut along a line, against the line: no word crosses it.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/templates/templates.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// pdftotext gives each word the font's full box, a little taller than its line.
constexpr double SLACK = 1.0;

struct Stock {
    std::string name;
    std::string sheet;
    std::vector<std::string> options = {};
};

const TemplateDatabase& database() {
    static const TemplateDatabase installed = loadTemplates(TAGSMITH_TEMPLATES_DIR);
    return installed;
}

// Every word of label k ends in k: "Name7 Surname7", "7 Street7", "Town7 Z7".
std::string labelsOf(long count) {
    std::vector<std::vector<std::string>> labels;
    for (long k = 0; k < count; ++k) {
        std::string n = std::to_string(k);
        labels.push_back({"Name" + n + " Surname" + n, n + " Street" + n, "Town" + n + " Z" + n});
    }
    return labelFileOf(labels);
}

long labelOf(const std::string& word) {
    std::size_t digits = word.find_last_not_of("0123456789") + 1;
    return std::stol(word.substr(digits));
}

bool inside(const PdfWord& word, const Rect& area) {
    return word.xMin >= area.x - SLACK && word.xMax <= area.x + area.width + SLACK &&
           word.yMin >= area.y - SLACK && word.yMax <= area.y + area.height + SLACK;
}

// The word's corners inside the ellipse of the label's box shrunk by the margin, and, on
// a disc, outside its hole grown by it.
void expectInsideShape(const PdfWord& word, const SheetGeometry& geometry, const Rect& label) {
    const LabelOutline& outline = geometry.outline;
    double margin = geometry.markupMargin;
    double centreX = label.x + label.width / 2;
    double centreY = label.y + label.height / 2;
    double a = outline.shape == LabelShape::disc ? outline.radius : label.width / 2;
    double b = outline.shape == LabelShape::disc ? outline.radius : label.height / 2;
    for (double x : {word.xMin + SLACK, word.xMax - SLACK}) {
        for (double y : {word.yMin + SLACK, word.yMax - SLACK}) {
            double across = (x - centreX) / (a - margin);
            double down = (y - centreY) / (b - margin);
            EXPECT_LE(across * across + down * down, 1) << word.text;
            if (outline.shape == LabelShape::disc) {
                EXPECT_GE(std::hypot(x - centreX, y - centreY), outline.holeRadius + margin)
                    << word.text;
            }
        }
    }
}

double sideOf(const CutLine& line, const Rect& label, double x, double y) {
    return (line.x2 - line.x1) * (y - label.y - line.y1) -
           (line.y2 - line.y1) * (x - label.x - line.x1);
}

// Every corner of the word's box on the side of each cut where its text area is.
void expectBesideCuts(const PdfWord& word, const SheetGeometry& geometry, const Rect& label) {
    Rect area = textArea(geometry, label);
    for (const CutLine& line : geometry.outline.cuts) {
        bool areaLeft = sideOf(line, label, area.x + area.width / 2, area.y + area.height / 2) > 0;
        for (double x : {word.xMin, word.xMax}) {
            for (double y : {word.yMin + SLACK, word.yMax - SLACK}) {
                EXPECT_EQ(sideOf(line, label, x, y) > 0, areaLeft) << word.text;
            }
        }
    }
}

// Every corner of the word's box a margin clear of each hole through the label.
void expectClearOfHoles(const PdfWord& word, const SheetGeometry& geometry, const Rect& label) {
    for (const MarkedCircle& hole : geometry.outline.holes) {
        for (double x : {word.xMin, word.xMax}) {
            for (double y : {word.yMin + SLACK, word.yMax - SLACK}) {
                EXPECT_GE(std::hypot(x - label.x - hole.x, y - label.y - hole.y),
                          hole.radius + geometry.markupMargin - SLACK)
                    << word.text;
            }
        }
    }
}

// Every corner of the word's box inside the label's rounded corners shrunk by the margin.
void expectInsideCorners(const PdfWord& word, const SheetGeometry& geometry, const Rect& label) {
    double margin = geometry.markupMargin;
    double corner = geometry.outline.cornerRadius - margin;
    for (double x : {word.xMin + SLACK, word.xMax - SLACK}) {
        for (double y : {word.yMin + SLACK, word.yMax - SLACK}) {
            double centreX =
                std::clamp(x, label.x + margin + corner, label.x + label.width - margin - corner);
            double centreY =
                std::clamp(y, label.y + margin + corner, label.y + label.height - margin - corner);
            EXPECT_LE(std::hypot(x - centreX, y - centreY), std::max(0.0, corner)) << word.text;
        }
    }
}

class Stocks : public testing::TestWithParam<Stock> {};

TEST_P(Stocks, EveryWordLiesInItsLabelsTextAreaOnItsPage) {
    const Stock& stock = GetParam();
    const SheetTemplate* sheet = findTemplate(database(), stock.sheet);
    ASSERT_NE(sheet, nullptr);
    SheetGeometry geometry = geometryOf(*sheet);
    auto perPage = static_cast<long>(geometry.labels.size());
    long count = perPage + 1; // the last on a page of its own
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelsOf(count));
    std::vector<std::string> arguments{"-t", stock.sheet, dir / "labels.txt", "-o",
                                       dir / "out.pdf"};
    arguments.insert(arguments.end(), stock.options.begin(), stock.options.end());
    SheetRun run = runSheet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    PdfInfo info = infoOf(dir / "out.pdf");
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.width, sheet->paperWidth, 0.5);
    EXPECT_NEAR(info.height, sheet->paperHeight, 0.5);
    std::vector<PdfWord> words = wordsOf(dir / "out.pdf");
    EXPECT_EQ(words.size(), static_cast<std::size_t>(6 * count));
    for (const PdfWord& word : words) {
        long k = labelOf(word.text);
        const Rect& label = geometry.labels[static_cast<std::size_t>(k % perPage)];
        EXPECT_EQ(word.page, k / perPage) << word.text;
        EXPECT_TRUE(inside(word, textArea(geometry, label))) << word.text;
        if (geometry.outline.shape != LabelShape::rectangle) {
            expectInsideShape(word, geometry, label);
        }
        expectBesideCuts(word, geometry, label);
        expectClearOfHoles(word, geometry, label);
        if (geometry.outline.shape == LabelShape::rectangle) {
            expectInsideCorners(word, geometry, label);
        }
    }
}

// Each kind of stock a user may hold, as the database gives it.
const Stock STOCKS[] = {
    {"sheet", "Avery 5160"},
    {"butt_cut", "Avery L7161"},           // rows a rounding shorter than the label
    {"roll", "Dymo 99010"},                // one label a page, the page the label
    {"printable_area", "Brother DK-1201"}, // a roll whose template gives where it prints
    {"full_page", "Avery 3114"},
    {"tall", "JAC F-32102"}, // set turned
    {"round", "Avery 3274.3"},
    {"round_by_same_as", "Avery 3112"},
    {"oval", "Begalabel V-200"},
    {"disc", "Avery L6015"},
    // Its circle clipped at both sides leaves room for three lines only under the post's 8 pt.
    {"card_disc", "Neato HandiCD-R", {"--min-font-size", "6"}},
    {"cut_line", "Rayfilm 8010"}, // triangles
    {"card_with_hole", "Rayfilm CRD1"},
    {"corners_past_the_margin", "Online Labels OL3043"}, // rounded by 36 pt, a margin of 4.5
};

INSTANTIATE_TEST_SUITE_P(TheDatabase, Stocks, testing::ValuesIn(STOCKS), CaseName{});

} // namespace
