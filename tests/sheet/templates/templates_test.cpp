// The template database's functions on their own, no program: the geometry of a sheet.

#include <vector>

#include <gtest/gtest.h>

#include "sheet/templates.hpp"

namespace {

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

} // namespace
