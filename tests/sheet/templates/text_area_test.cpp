// Where text goes in round, oval and disc labels, as plain geometry: the rectangle of
// largest area inside the shape shrunk by the margin, checked against the shape itself and
// against every other rectangle that fits there; beside a label's cuts; in the template's
// own printable area.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/templates/templates.hpp"
#include "sheet/templates/text_area.hpp"

namespace {

// A search for the largest area finds its place to within the square root of a rounding.
constexpr double CLOSE = 1e-4;
constexpr int FINE = 20000;
constexpr int COARSE = 2000;

// How far a point inside an ellipse filling a width x height box lies from its edge, from
// that many points of the edge.
double distanceToEllipse(double width, double height, double x, double y, int samples) {
    double a = width / 2;
    double b = height / 2;
    double nearest = INFINITY;
    for (int i = 0; i < samples; ++i) {
        double angle = 2 * M_PI * i / samples;
        nearest =
            std::min(nearest, std::hypot(a + a * std::cos(angle) - x, b + b * std::sin(angle) - y));
    }
    return nearest;
}

struct EllipseCase {
    double width;
    double height;
    double margin;
};

TEST(TextArea, InACircleItIsTheSquareOfTheCircleLessTheMargin) {
    for (double margin : {0.0, 4.5, 10.0}) {
        SCOPED_TRACE(margin);
        Rect area = largestInEllipse(100, 100, margin);
        double side = (50 - margin) * std::sqrt(2.0);
        EXPECT_NEAR(area.width, side, CLOSE);
        EXPECT_NEAR(area.height, side, CLOSE);
        EXPECT_NEAR(area.x, 50 - side / 2, CLOSE);
        EXPECT_NEAR(area.y, 50 - side / 2, CLOSE);
    }
}

TEST(TextArea, InAnEllipseItsCornersKeepTheMarginAndNoRectangleThereIsLarger) {
    const EllipseCase cases[] = {{200, 100, 0}, {200, 100, 5}, {108, 54, 4.5}, {72, 180, 9}};
    for (const EllipseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.margin);
        Rect area = largestInEllipse(c.width, c.height, c.margin);
        EXPECT_NEAR(area.x + area.width / 2, c.width / 2, CLOSE); // centred
        EXPECT_NEAR(area.y + area.height / 2, c.height / 2, CLOSE);
        EXPECT_NEAR(distanceToEllipse(c.width, c.height, area.x, area.y, FINE), c.margin, 0.01);
        // Every rectangle centred in the ellipse whose corner keeps the margin is no larger.
        double a = c.width / 2 - c.margin;
        for (int i = 1; i < 40; ++i) {
            double x = a * i / 40;
            double low = 0;
            double high = c.height / 2;
            for (int step = 0; step < 30; ++step) {
                double y = (low + high) / 2;
                bool outside =
                    std::pow(x / (c.width / 2), 2) + std::pow(y / (c.height / 2), 2) >= 1 ||
                    distanceToEllipse(c.width, c.height, c.width / 2 - x, c.height / 2 - y,
                                      COARSE) < c.margin;
                (outside ? high : low) = y;
            }
            EXPECT_LE(4 * x * low, area.width * area.height * (1 + 1e-4));
        }
    }
}

TEST(TextArea, ADiscsTextStandsInTheRingAboveItsHole) {
    // Unclipped, the best top solves 2t^2 - ht - R^2 = 0 with the hole and radius as shrunk.
    for (double margin : {0.0, 5.0}) {
        SCOPED_TRACE(margin);
        double outer = 100 - margin;
        double hole = 20 + margin;
        double top = (hole + std::sqrt(hole * hole + 8 * outer * outer)) / 4;
        double halfWidth = std::sqrt(outer * outer - top * top);
        Rect area = largestAboveHole(200, 200, 100, 20, margin);
        EXPECT_NEAR(area.y, 100 - top, CLOSE);
        EXPECT_NEAR(area.y + area.height, 100 - hole, CLOSE); // on the grown hole
        EXPECT_NEAR(area.x, 100 - halfWidth, CLOSE);
        EXPECT_NEAR(area.width, 2 * halfWidth, CLOSE);
    }
}

TEST(TextArea, ACardShapedDiscKeepsItsTextInsideTheCard) {
    // 171 pt wide, its circle of 108 pt clipped at both sides; a hole of 58 pt.
    Rect area = largestAboveHole(171, 216, 108, 58, 5);
    EXPECT_GE(area.x, 5 - CLOSE);
    EXPECT_LE(area.x + area.width, 171 - 5 + CLOSE);
    EXPECT_NEAR(area.y + area.height, 108 - 63, CLOSE);
    EXPECT_LE(std::hypot(area.x - 85.5, area.y - 108), 103 + CLOSE);
    // No other top gives more.
    for (double top = 63; top <= 103; top += 0.01) {
        double halfWidth = std::min(std::sqrt(103 * 103 - top * top), 85.5 - 5);
        EXPECT_LE(2 * halfWidth * (top - 63), area.width * area.height + CLOSE);
    }
}

TEST(TextArea, AHoleAsLargeAsTheDiscLeavesNoRoom) {
    Rect area = largestAboveHole(100, 100, 50, 48, 3);
    EXPECT_EQ(area.width, 0);
    EXPECT_EQ(area.height, 0);
}

// Cut lines, from the top-left corner of a 200 x 100 label, and where the text goes.
struct CutCase {
    const char* name;
    std::vector<CutLine> cuts;
    double margin;
    Rect area;
};

TEST(TextArea, ACutLabelsTextGoesOnTheLargerSideInTheLargestRectangleThere) {
    const CutCase cases[] = {
        // A triangle's largest rectangle has half its sides; on a tie the upper left side.
        {"diagonal up", {{200, 0, 0, 100}}, 0, {0, 0, 100, 50}},
        {"diagonal up, margin", {{200, 0, 0, 100}}, 4.5, {4.5, 4.5, 91, 41}},
        {"diagonal down", {{0, 0, 200, 100}}, 0, {100, 0, 100, 50}},
        {"a third off", {{50, 0, 50, 100}}, 2, {52, 2, 146, 96}},
        {"two thirds off", {{150, 0, 150, 100}}, 0, {0, 0, 150, 100}},
        {"three equal parts",
         {{0, 100.0 / 3, 200, 100.0 / 3}, {0, 200.0 / 3, 200, 200.0 / 3}},
         0,
         {0, 0, 200, 100.0 / 3}},
        {"a corner off", {{0, 20, 20, 0}}, 0, {20, 0, 180, 100}}, // more than 200 x 80
        {"no line", {}, 3, {3, 3, 194, 94}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rect area = largestBesideCuts(200, 100, c.cuts, c.margin);
        EXPECT_NEAR(area.x, c.area.x, CLOSE);
        EXPECT_NEAR(area.y, c.area.y, CLOSE);
        EXPECT_NEAR(area.width, c.area.width, CLOSE);
        EXPECT_NEAR(area.height, c.area.height, CLOSE);
    }
}

TEST(TextArea, OnlyALineFromEdgeToEdgeCutsTheLabel) {
    EXPECT_TRUE(cutsAcross({200, 0, 0, 100}, 200, 100));
    EXPECT_TRUE(cutsAcross({-1, 50, 201, 50}, 200, 100));  // drawn a little past the edges
    EXPECT_FALSE(cutsAcross({60, 44, 190, 44}, 200, 100)); // a mark inside the label
    EXPECT_FALSE(cutsAcross({0, 50, 100, 50}, 200, 100));  // ends halfway
    EXPECT_FALSE(cutsAcross({0, 0, 0, 0}, 200, 100));
}

TEST(TextArea, InARoundedRectangleItsCornerKeepsTheMarginFromTheCornersArc) {
    // 200 x 100, corners of 40 pt, a margin of 5: the arc shrunk to 35 pt about (45, 45).
    Rect area = largestInRoundedRect(200, 100, 40, 5);
    EXPECT_NEAR(area.x + area.width / 2, 100, CLOSE);
    EXPECT_NEAR(area.y + area.height / 2, 50, CLOSE);
    EXPECT_NEAR(std::hypot(area.x - 40, area.y - 40), 40 - 5, CLOSE);
    for (int i = 0; i <= 900; ++i) {
        double angle = M_PI / 2 * i / 900;
        double halfWidth = 60 + 35 * std::cos(angle);
        double halfHeight = 10 + 35 * std::sin(angle);
        EXPECT_LE(4 * halfWidth * halfHeight, area.width * area.height * (1 + 1e-9));
    }
    Rect square = largestInRoundedRect(200, 100, 5, 5); // the arc shrunk to nothing
    EXPECT_NEAR(square.x, 5, CLOSE);
    EXPECT_NEAR(square.width, 190, CLOSE);
    EXPECT_NEAR(square.height, 90, CLOSE);
}

// Labels of one shape and size on a paper of that size, their grids still to come.
SheetTemplate sheetOf(LabelShape shape, double paperWidth, double paperHeight, double labelWidth,
                      double labelHeight) {
    SheetTemplate sheet;
    sheet.shape = shape;
    sheet.paperWidth = paperWidth;
    sheet.paperHeight = paperHeight;
    sheet.labelWidth = labelWidth;
    sheet.labelHeight = labelHeight;
    return sheet;
}

// A rounded label of this radius and margin, 180 x 130 pt, alone on its sheet.
SheetGeometry roundedLabel(double radius, double margin) {
    SheetTemplate sheet = sheetOf(LabelShape::rectangle, 612, 792, 180, 130);
    sheet.cornerRadius = radius;
    sheet.markupMargin = margin;
    sheet.grids = {LabelGrid{1, 1, 36, 36, 0, 0}};
    return geometryOf(sheet);
}

TEST(TextArea, OnlyCornersThatReachTheLabelLessTheMarginChangeWhereTextGoes) {
    // Avery 5160's and L7161's corners leave the label less the margin on the label.
    EXPECT_FALSE(roundedLabel(4.5, 4.5).textInsets);
    EXPECT_FALSE(roundedLabel(7, 5).textInsets);
    EXPECT_FALSE(roundedLabel(0, 0).textInsets);
    // Online Labels OL3043's 36 pt corners would put text set in its corner off the label.
    SheetGeometry sheet = roundedLabel(36, 4.5);
    ASSERT_TRUE(sheet.textInsets);
    EXPECT_GT(std::sqrt(2.0) * (36 - 4.5), 36); // the plain corner lies off the label
    Rect area = largestInRoundedRect(180, 130, 36, 4.5);
    EXPECT_NEAR(sheet.textInsets->left, area.x, CLOSE);
    EXPECT_NEAR(sheet.textInsets->top, area.y, CLOSE);
    EXPECT_NEAR(sheet.textInsets->right, area.x, CLOSE);
    EXPECT_NEAR(sheet.textInsets->bottom, area.y, CLOSE);
    EXPECT_NEAR(std::hypot(area.x - 36, area.y - 36), 36 - 4.5, CLOSE);
}

struct HoleCase {
    const char* name;
    MarkedCircle circle;
    Rect area;
};

TEST(TextArea, TextKeepsClearOfAHoleInTheLargestRectangleBesideIt) {
    // In a 200 x 100 area from (0, 0).
    const HoleCase cases[] = {
        {"in the middle: left and right tie, the left wins", {100, 50, 30}, {0, 0, 70, 100}},
        {"low: above it", {100, 80, 10}, {0, 0, 200, 70}},
        {"right of the middle", {120, 50, 20}, {0, 0, 100, 100}},
        {"outside the area", {100, 150, 40}, {0, 0, 200, 100}},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rect area = clearOfCircle(Rect{0, 0, 200, 100}, c.circle);
        EXPECT_NEAR(area.x, c.area.x, CLOSE);
        EXPECT_NEAR(area.y, c.area.y, CLOSE);
        EXPECT_NEAR(area.width, c.area.width, CLOSE);
        EXPECT_NEAR(area.height, c.area.height, CLOSE);
    }
}

TEST(TextArea, AHoleOverTheAreasCornerLeavesTheLargestRectangleFromTheOtherCorner) {
    // Over the corner of a 100 x 100 area: strips beside it give 8000; from the top-left
    // corner to its edge, more.
    MarkedCircle hole{110, 110, 30};
    Rect area = clearOfCircle(Rect{0, 0, 100, 100}, hole);
    double best = 0;
    for (int i = 0; i <= 90000; ++i) {
        double angle = M_PI / 2 * i / 90000;
        best = std::max(best, std::min(100.0, 110 - 30 * std::cos(angle)) *
                                  std::min(100.0, 110 - 30 * std::sin(angle)));
    }
    EXPECT_GT(best, 8000);
    EXPECT_GE(area.width * area.height, best - 1e-3); // and it keeps clear, below
    EXPECT_NEAR(area.x, 0, CLOSE);
    EXPECT_NEAR(area.y, 0, CLOSE);
    double nearestX = std::min(hole.x, area.x + area.width);
    double nearestY = std::min(hole.y, area.y + area.height);
    EXPECT_GE(std::hypot(hole.x - nearestX, hole.y - nearestY), hole.radius - CLOSE);
}

TEST(TextArea, ACardsHoleKeepsItsTextAMarginAway) {
    // Rayfilm CRD1: 84 x 56 mm, a hole of 9 mm at its centre, the margin 1/16 in.
    const TemplateDatabase database = loadTemplates(TAGSMITH_TEMPLATES_DIR);
    const SheetTemplate* card = findTemplate(database, "Rayfilm CRD1");
    ASSERT_NE(card, nullptr);
    SheetGeometry geometry = geometryOf(*card);
    ASSERT_EQ(geometry.outline.holes.size(), 1U);
    ASSERT_TRUE(geometry.textInsets);
    double mm = 72 / 25.4;
    EXPECT_NEAR(geometry.textInsets->left, DEFAULT_MARGIN, CLOSE);
    EXPECT_NEAR(geometry.textInsets->top, DEFAULT_MARGIN, CLOSE);
    EXPECT_NEAR(geometry.textInsets->bottom, DEFAULT_MARGIN, CLOSE);
    EXPECT_NEAR(geometry.textInsets->right, 84 * mm - (42 - 9) * mm + DEFAULT_MARGIN, CLOSE);
}

// A label printer's roll whose template gives the area it prints on (Brother DK-1201).
SheetTemplate rollWithPrintableArea(const Rect& area) {
    SheetTemplate roll;
    roll.shape = LabelShape::rectangle;
    roll.paperWidth = roll.labelWidth = 82;
    roll.paperHeight = roll.labelHeight = 255;
    roll.grids = {LabelGrid{1, 1, 0, 0, 0, 0}};
    roll.markupRect = area;
    return roll;
}

TEST(TextArea, ATemplatesPrintableAreaIsTheTextAreaWithNoMarginUnlessAsked) {
    SheetTemplate roll = rollWithPrintableArea(Rect{4.25, 8.5, 73.5, 238});
    SheetGeometry geometry = geometryOf(roll);
    EXPECT_EQ(geometry.markupMargin, 0);
    ASSERT_TRUE(geometry.textInsets);
    EXPECT_NEAR(geometry.textInsets->left, 4.25, CLOSE);
    EXPECT_NEAR(geometry.textInsets->top, 8.5, CLOSE);
    EXPECT_NEAR(geometry.textInsets->right, 82 - 77.75, CLOSE);
    EXPECT_NEAR(geometry.textInsets->bottom, 255 - 246.5, CLOSE);
    geometry = geometryOf(roll, 2.0); // --margin 2pt: inside the printable area
    ASSERT_TRUE(geometry.textInsets);
    EXPECT_NEAR(geometry.textInsets->left, 6.25, CLOSE);
    EXPECT_NEAR(geometry.textInsets->bottom, 255 - 244.5, CLOSE);
}

TEST(TextArea, APrintableAreaLargerThanItsLabelPrintsOnTheLabelAlone) {
    // The older templates give the label as the printed area, the roll's label around it.
    LabelOutline outline{LabelShape::rectangle,         73.4, 237.8, 0, 0, {},
                         Rect{-4.25, -8.5, 82.2, 255.1}};
    Rect area = textAreaOf(outline, 0);
    EXPECT_NEAR(area.x, 0, CLOSE);
    EXPECT_NEAR(area.y, 0, CLOSE);
    EXPECT_NEAR(area.width, 73.4, CLOSE);
    EXPECT_NEAR(area.height, 237.8, CLOSE);
}

// Three discs in staggered rows, as CD sheets set them: their boxes overlap, their circles
// do not, unless set closer.
TEST(TextArea, DiscsInStaggeredRowsTouchOnlyWhereTheirCirclesDo) {
    SheetTemplate sheet = sheetOf(LabelShape::disc, 612, 842, 332, 332);
    sheet.discRadius = 166;
    sheet.holeRadius = 58;
    sheet.grids = {LabelGrid{1, 1, 20, 20, 0, 0}, LabelGrid{1, 1, 260, 250, 0, 0},
                   LabelGrid{1, 1, 20, 480, 0, 0}};
    EXPECT_EQ(problemOf(sheet), ""); // 332 pt apart, a disc's width
    sheet.grids[1] = LabelGrid{1, 1, 250, 240, 0, 0};
    EXPECT_EQ(problemOf(sheet),
              "its labels 1 and 2 overlap, which would print one address over another");
}

} // namespace
