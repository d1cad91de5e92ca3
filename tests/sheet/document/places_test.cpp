// The places of the labels on the pages, no program: start, offset and copies across
// pages, the scale, the page count and the text area, on sheets given as plain numbers.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/document/layout.hpp"

namespace {

constexpr double EXACT = 1e-9;

void expectSameRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, EXACT);
    EXPECT_NEAR(actual.y, expected.y, EXACT);
    EXPECT_NEAR(actual.width, expected.width, EXACT);
    EXPECT_NEAR(actual.height, expected.height, EXACT);
}

// Two across, two down, 100 x 50 points, the first at (10, 20), steps of 110 and 60; a
// margin of 5.
SheetGeometry smallSheet() {
    std::vector<Rect> labels{
        {10, 20, 100, 50}, {120, 20, 100, 50}, {10, 80, 100, 50}, {120, 80, 100, 50}};
    return SheetGeometry{300, 200, labels, 5, 0};
}

// The common address sheet: three across, ten down, 189 x 72 points on US Letter.
SheetGeometry thirtyLabelSheet() {
    SheetGeometry sheet{612, 792, {}, 4.5, 0};
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 3; ++column) {
            sheet.labels.push_back(Rect{11.25 + column * 200.25, 36 + row * 72.0, 189, 72});
        }
    }
    return sheet;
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

struct WalkCase {
    std::size_t sheet; // of smallSheet() and thirtyLabelSheet()
    long start;
    long copies;
    long labels;
    long pages;
};

// Label after label, copy after copy, each takes the next position in reading order from
// the start, and a new page follows the sheet's last; the pages are those the last is on.
TEST(Places, EachCopyTakesTheNextPositionFromTheStartAcrossPages) {
    const SheetGeometry sheets[] = {smallSheet(), thirtyLabelSheet()};
    const WalkCase cases[] = {
        {0, 1, 1, 0, 0},     {0, 1, 1, 4, 1},  {0, 1, 1, 9, 3},  {0, 4, 1, 2, 2},
        {0, 2, 3, 1, 1},     {0, 3, 2, 3, 2},  {0, 4, 5, 3, 5},  {1, 1, 1, 30, 1},
        {1, 1, 1, 31, 2},    {1, 30, 1, 1, 1}, {1, 30, 2, 1, 2}, {1, 14, 3, 25, 3},
        {1, 1, 1000, 1, 34},
    };
    for (const WalkCase& c : cases) {
        const SheetGeometry& sheet = sheets[c.sheet];
        SCOPED_TRACE("sheet " + std::to_string(c.sheet) + " start " + std::to_string(c.start) +
                     " copies " + std::to_string(c.copies) + " labels " + std::to_string(c.labels));
        LayoutChoice choice{c.start, 0, 0, c.copies};
        long page = 0;
        std::size_t position = static_cast<std::size_t>(c.start - 1);
        for (long label = 0; label < c.labels; ++label) {
            for (long copy = 0; copy < c.copies; ++copy) {
                Placement place = placeOf(sheet, choice, label, copy);
                ASSERT_EQ(place.page, page) << "label " << label << " copy " << copy;
                expectSameRect(place.label, sheet.labels[position]);
                if (++position == sheet.labels.size()) {
                    position = 0;
                    ++page;
                }
            }
        }
        EXPECT_EQ(pageCount(sheet, choice, c.labels), c.pages);
        if (c.labels > 0) {
            Placement last = placeOf(sheet, choice, c.labels - 1, c.copies - 1);
            EXPECT_EQ(pageCount(sheet, choice, c.labels), last.page + 1);
        }
    }
}

struct PlacedCase {
    LayoutChoice choice;
    long label;
    Rect placed;
};

// The sheet is stretched from the page's top-left corner, then the offset moves every
// label; the start only changes which position a label takes.
TEST(Places, TheScaleStretchesFromTheCornerAndThenTheOffsetMoves) {
    SheetGeometry sheet = smallSheet();
    const PlacedCase cases[] = {
        {{1, 0, 0, 1, 1, 1}, 3, {120, 80, 100, 50}},
        {{1, 2.5, -3, 1, 1, 1}, 3, {122.5, 77, 100, 50}},
        {{1, 0, 0, 1, 1.02, 0.98}, 0, {10.2, 19.6, 102, 49}},
        {{1, 0, 0, 1, 1.02, 0.98}, 3, {122.4, 78.4, 102, 49}},
        {{1, 2, -3, 1, 1.02, 0.98}, 3, {124.4, 75.4, 102, 49}},
        {{2, 2, -3, 1, 1.02, 0.98}, 2, {124.4, 75.4, 102, 49}},
        {{1, -72, 72, 1, 0.9, 1.1}, 1, {36, 94, 90, 55}},
    };
    for (const PlacedCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.choice.scaleX) + "," +
                     std::to_string(c.choice.scaleY) + " offset " +
                     std::to_string(c.choice.offsetX) + "," + std::to_string(c.choice.offsetY) +
                     " label " + std::to_string(c.label));
        Placement place = placeOf(sheet, c.choice, c.label, 0);
        EXPECT_EQ(place.page, 0);
        expectSameRect(place.label, c.placed);
        EXPECT_EQ(placedX(c.choice, 0), c.choice.offsetX);
        EXPECT_EQ(placedY(c.choice, 0), c.choice.offsetY);
    }
}

struct AreaCase {
    double margin;
    Rect label;
    Rect area;
};

// The margin is kept clear on every side, unscaled on a scaled label, and a margin wider
// than the label leaves an empty area, never a negative one.
TEST(Places, TheTextAreaIsTheLabelLessItsMargin) {
    const AreaCase cases[] = {
        {5, {10, 20, 100, 50}, {15, 25, 90, 40}},
        {0, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {4.5, {122.4, 78.4, 102, 49}, {126.9, 82.9, 93, 40}},
        {30, {10, 20, 100, 50}, {40, 50, 40, 0}},
        {60, {0, 0, 100, 50}, {60, 60, 0, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE("margin " + std::to_string(c.margin) + " width " +
                     std::to_string(c.label.width));
        SheetGeometry sheet{300, 200, {c.label}, c.margin, 0};
        expectSameRect(textArea(sheet, c.label), c.area);
    }
}

struct OffPaperCase {
    LayoutChoice choice;
    long label; // the first whose text leaves the paper, or 0
};

// A text area may leave the 300 x 200 paper by a millimetre (2.835 pt), the allowance of the
// templates' labels, and no more; the first such label of the sheet is named.
TEST(Places, AnOffsetOrScaleThatPutsTextOffThePaperNamesTheLabel) {
    SheetGeometry sheet = smallSheet();
    const OffPaperCase cases[] = {
        {{1, 0, 0, 1, 1, 1}, 0},   {{1, 87, 0, 1, 1, 1}, 0},  {{1, 89, 0, 1, 1, 1}, 2},
        {{1, 0, 77, 1, 1, 1}, 0},  {{1, 0, 78, 1, 1, 1}, 3},  {{1, -17, 0, 1, 1, 1}, 0},
        {{1, -18, 0, 1, 1, 1}, 1}, {{1, 0, -28, 1, 1, 1}, 1}, {{1, 0, 0, 1, 1.39, 1}, 0},
        {{1, 0, 0, 1, 1.4, 1}, 2}, {{1, 0, 0, 1, 1, 1.6}, 3}, {{3, 89, 0, 1, 1, 1}, 2},
    };
    for (const OffPaperCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.choice.scaleX) + "," +
                     std::to_string(c.choice.scaleY) + " offset " +
                     std::to_string(c.choice.offsetX) + "," + std::to_string(c.choice.offsetY));
        EXPECT_EQ(labelOffPaper(sheet, c.choice), c.label);
    }
}

} // namespace
