// The parts without PDF: places on pages, label-file text on strings, lengths, grids.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/label_text.hpp"
#include "sheet/layout.hpp"
#include "sheet/lengths.hpp"
#include "sheet/sheet_error.hpp"
#include "sheet/templates.hpp"

namespace {

// Two across, two down, 100 x 50 points, the first at (10, 20).
SheetGeometry smallSheet() {
    SheetTemplate sheet;
    sheet.shape = LabelShape::rectangle;
    sheet.paperWidth = 300;
    sheet.paperHeight = 200;
    sheet.labelWidth = 100;
    sheet.labelHeight = 50;
    sheet.markupMargin = 5;
    sheet.grids = {LabelGrid{2, 2, 10, 20, 110, 60}};
    return geometryOf(sheet);
}

struct PlaceCase {
    LayoutChoice choice;
    long label;
    long copy;
    long page;
    double x;
    double y;
};

TEST(Layout, PlacesFollowStartOffsetAndCopiesAcrossPages) {
    SheetGeometry sheet = smallSheet();
    const PlaceCase cases[] = {
        {{1, 0, 0, 1}, 0, 0, 0, 10, 20},   {{1, 0, 0, 1}, 1, 0, 0, 120, 20},
        {{1, 0, 0, 1}, 2, 0, 0, 10, 80},   {{1, 0, 0, 1}, 4, 0, 1, 10, 20},
        {{3, 0, 0, 1}, 0, 0, 0, 10, 80},   {{3, 0, 0, 1}, 2, 0, 1, 10, 20},
        {{1, 2, -3, 1}, 3, 0, 0, 122, 77}, {{1, 0, 0, 3}, 1, 0, 0, 120, 80},
        {{2, 0, 0, 3}, 1, 2, 1, 10, 80},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.choice.start) + " label " +
                     std::to_string(c.label) + " copy " + std::to_string(c.copy));
        Placement place = placeOf(sheet, c.choice, c.label, c.copy);
        EXPECT_EQ(place.page, c.page);
        EXPECT_DOUBLE_EQ(place.label.x, c.x);
        EXPECT_DOUBLE_EQ(place.label.y, c.y);
        EXPECT_DOUBLE_EQ(place.label.width, 100);
    }
}

TEST(Layout, PageCountsAndTextArea) {
    SheetGeometry sheet = smallSheet();
    EXPECT_EQ(pageCount(sheet, {1, 0, 0, 1}, 4), 1);
    EXPECT_EQ(pageCount(sheet, {1, 0, 0, 1}, 5), 2);
    EXPECT_EQ(pageCount(sheet, {4, 0, 0, 1}, 1), 1);
    EXPECT_EQ(pageCount(sheet, {4, 0, 0, 2}, 1), 2);
    Rect area = textArea(sheet, sheet.labels[0]);
    EXPECT_DOUBLE_EQ(area.x, 15);
    EXPECT_DOUBLE_EQ(area.width, 90);
    EXPECT_DOUBLE_EQ(area.height, 40);
}

TEST(Layout, SeveralGridsAreReadRowByRow) {
    SheetTemplate sheet;
    sheet.labelWidth = 10;
    sheet.labelHeight = 10;
    sheet.grids = {LabelGrid{1, 2, 0, 0, 0, 20}, LabelGrid{1, 2, 50, 10, 0, 20}};
    std::vector<double> ys;
    for (const Rect& label : geometryOf(sheet).labels) {
        ys.push_back(label.y);
    }
    EXPECT_EQ(ys, (std::vector<double>{0, 10, 20, 30}));
}

TEST(Lengths, UnitsAndBareNumbers) {
    EXPECT_DOUBLE_EQ(*parseLength("2.625in", BareNumber::points), 189);
    EXPECT_DOUBLE_EQ(*parseLength("25.4mm", BareNumber::points), 72);
    EXPECT_DOUBLE_EQ(*parseLength("-3pt", BareNumber::refused), -3);
    EXPECT_DOUBLE_EQ(*parseLength("5", BareNumber::points), 5);
    EXPECT_DOUBLE_EQ(*parseLength("0", BareNumber::refused), 0);
    EXPECT_FALSE(parseLength("5", BareNumber::refused));
    EXPECT_FALSE(parseLength("5 mm", BareNumber::points));
    EXPECT_FALSE(parseLength("in", BareNumber::points));
    EXPECT_FALSE(parseLength("3furlongs", BareNumber::points));
}

// The labels of `bytes`, or the message of the error that reading them ended in.
struct ReadResult {
    std::vector<std::vector<std::string>> labels;
    std::string error;
};

ReadResult readAll(const std::string& bytes, bool lenient, const std::string& encoding = "CP437",
                   bool keepEmptyLines = false) {
    std::string copy = bytes;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    ReadResult result;
    try {
        LabelReader reader(file, "f", LabelReading{encoding, lenient, keepEmptyLines});
        while (std::optional<Label> label = nextLabel(reader)) {
            result.labels.push_back(label->lines);
        }
    } catch (const SheetError& error) {
        result.error = error.message;
    }
    std::fclose(file);
    return result;
}

using Lines = std::vector<std::vector<std::string>>;

TEST(LabelText, SixLineGroupsKeepLeadingBlanksAndDropTrailingOnes) {
    ReadResult read = readAll("\r\n  Ana  \r\n\r\nTown  12345   \r\n\r\n\r\n"
                              "\r\nKim\r\nx\r\ny\r\n\r\n\r\n",
                              false);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.labels, (Lines{{"  Ana", "Town  12345"}, {"Kim", "x", "y"}}));
}

TEST(LabelText, TheBlockHasNoEmptyLinesAroundItAndInsideOnlyWhenKept) {
    struct BlockCase {
        std::vector<std::string> fields;
        bool keep;
        std::vector<std::string> block;
    };
    const BlockCase cases[] = {
        {{"", "Ana", "Town"}, false, {"Ana", "Town"}},
        {{"Ana", "Town", ""}, false, {"Ana", "Town"}},
        {{"", "Ana", ""}, false, {"Ana"}},
        {{"", "Ana", ""}, true, {"Ana"}},
        {{"Ana", "", "Town"}, false, {"Ana", "Town"}},
        {{"Ana", "", "Town"}, true, {"Ana", "", "Town"}},
        {{"", "", ""}, true, {}},
    };
    for (const BlockCase& c : cases) {
        std::string bytes =
            "\r\n" + c.fields[0] + "\r\n" + c.fields[1] + "\r\n" + c.fields[2] + "\r\n\r\n\r\n";
        SCOPED_TRACE(bytes);
        ReadResult read = readAll(bytes, false, "CP437", c.keep);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.labels, Lines{c.block});
    }
}

TEST(LabelText, ControlBytesShowAsReplacementCharacters) {
    ReadResult read = readAll("\r\nA\x01"
                              "B\r\n\x81\r\nz\r\n\r\n\r\n",
                              false);
    EXPECT_EQ(read.labels, (Lines{{"A\xEF\xBF\xBD"
                                   "B",
                                   "\xC3\xBC", "z"}}));
}

TEST(LabelText, LenientSplitsAtRunsOfEmptyLinesWhateverEndsThem) {
    ReadResult read = readAll("\n\nAna\nStreet\r\nTown\n\n  \n\rKim\rLee", true);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.labels, (Lines{{"Ana", "Street", "Town"}, {"Kim", "Lee"}}));
}

TEST(LabelText, AnEmptyFileHoldsNoLabels) {
    EXPECT_TRUE(readAll("", false).labels.empty());
    EXPECT_TRUE(readAll("\n\n", true).labels.empty());
}

TEST(LabelText, FaultsNameLineAndLabel) {
    EXPECT_EQ(readAll("\r\nA\r\nB\r\nC\r\n\r\nD\r\n", false).error,
              "line 6 (label 1): this line of the label should be empty: a field of the label "
              "file holds a line end");
    EXPECT_EQ(readAll("\r\nA\r\nB\r\nC\r\n\r\n\r\n\r\nA\xC3\r\n", false, "UTF-8").error,
              "line 8 (label 2): byte 0xC3 at column 2 is not text in UTF-8");
}

} // namespace
