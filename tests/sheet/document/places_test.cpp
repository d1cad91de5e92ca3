// The places of the labels on the pages, no program: start, offset and copies across
// pages, the page count and the text area.

#include <string>

#include <gtest/gtest.h>

#include "sheet/layout.hpp"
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

} // namespace
