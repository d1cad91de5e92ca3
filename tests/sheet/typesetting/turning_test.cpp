// The rule that chooses a label's setting, upright or turned, without a PDF: a block of a
// given size at 10 pt in a text area, the orientation tried, the sheet or the roll.

#include <string>

#include <gtest/gtest.h>

#include "sheet/typesetting/turning.hpp"
#include "support/named_case.hpp"

namespace {

constexpr double LARGEST = 10;

struct TurnCase {
    std::string name;
    double width; // the block at 10 pt
    double height;
    double areaWidth;
    double areaHeight;
    Turn turn;
    bool roll;
    double largest;
    bool turned;
    double size;
    bool clipped;
};

class Settings : public testing::TestWithParam<TurnCase> {};

TEST_P(Settings, FollowTheOneRule) {
    const TurnCase& c = GetParam();
    MeasuredLabel text;
    text.width = c.width;
    text.height = c.height;
    text.size = LARGEST;
    TextFit fit = settingOf(text, Rect{3, 4, c.areaWidth, c.areaHeight}, TurnChoice{c.turn, c.roll},
                            c.largest, SMALLEST_FONT_SIZE);
    EXPECT_EQ(fit.turned, c.turned);
    EXPECT_NEAR(fit.fontSize, c.size, 1e-9);
    EXPECT_EQ(fit.clipped, c.clipped);
}

INSTANTIATE_TEST_SUITE_P(
    Typesetting, Settings,
    testing::Values(
        // A wide area is never tried turned.
        TurnCase{"WideAreaStaysUpright", 200, 30, 180, 63, Turn::automatic, false, 10, false, 9,
                 false},
        // An address clipped upright on a tall label fits turned.
        TurnCase{"WholeLinesTurnedBeatClippedUpright", 200, 30, 70, 250, Turn::automatic, false, 10,
                 true, 10, false},
        TurnCase{"TheLargerSizeWinsTurned", 150, 20, 100, 160, Turn::automatic, false, 10, true, 10,
                 false},
        TurnCase{"TheLargerSizeWinsUpright", 20, 150, 100, 160, Turn::automatic, false, 10, false,
                 10, false},
        TurnCase{"ATieIsUprightOnASheet", 50, 20, 100, 200, Turn::automatic, false, 10, false, 10,
                 false},
        TurnCase{"ATieIsTurnedOnARoll", 50, 20, 100, 200, Turn::automatic, true, 10, true, 10,
                 false},
        TurnCase{"NeverLeavesUprightClipped", 200, 30, 70, 250, Turn::never, false, 10, false, 6,
                 true},
        TurnCase{"AlwaysTurnsOnAWideArea", 100, 30, 180, 63, Turn::always, false, 10, true, 6.3,
                 false},
        // --same-size: at a size both reach, the tie decides; a size one misses, the other.
        TurnCase{"AtTheSameSizeATieIsTurnedOnARoll", 20, 150, 100, 160, Turn::automatic, true, 6.5,
                 true, 6.5, false},
        TurnCase{"AtTheSameSizeTheOneThatReachesIt", 20, 150, 100, 160, Turn::automatic, true, 8,
                 false, 8, false}),
    CaseName());

} // namespace
