// The bytes that move the terminal's cursor: the shortest of a carriage return, backspaces,
// a line end, the relative moves and a cursor position, on an 80x25 screen whose rows 1 to
// 24 scroll.

#include <gtest/gtest.h>

#include <string>

#include "console/cursor_moves.hpp"
#include "support/named_case.hpp"

namespace {

// 80 columns and the 24 rows that scroll. Row 25 lies below them, so a line end from row 24 would
// scroll instead of reaching it.
constexpr CursorArea SCREEN{80, 24};

// Spots are row, then column, both from 1. Column 81 is the wait to wrap after a character in the
// last column, and row 0 is a row not known for certain.
struct MoveCase {
    std::string name;
    CursorSpot from;
    CursorSpot to;
    std::string bytes;
};

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, TakeTheShortestBytes) {
    const MoveCase& c = GetParam();
    // Comparing bytes, not the spot reached, also catches a move that arrives but costs more than
    // it must.
    EXPECT_EQ(controlBytes(shortestCursorMove(c.from, c.to, SCREEN)), c.bytes);
}

// Four backspaces cost as much as ESC [ 6 G, four bytes, and the tie goes to the column. From 50
// to 45 the column needs five bytes and the relative move four, so the move wins.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMoves,
    ::testing::Values(
        MoveCase{"NowhereIsNothing", {5, 10}, {5, 10}, ""},
        MoveCase{"ToColumnOneIsACarriageReturn", {5, 10}, {5, 1}, "\r"},
        MoveCase{"OneLeftIsABackspace", {5, 10}, {5, 9}, "\b"},
        MoveCase{"FourLeftAreTheColumnOnATie", {5, 10}, {5, 6}, "\x1b[6G"},
        MoveCase{"ThreeLeftAreThreeBackspaces", {5, 10}, {5, 7}, "\b\b\b"},
        MoveCase{"FarLeftIsTheColumn", {5, 50}, {5, 8}, "\x1b[8G"},
        MoveCase{"FiveLeftIsTheMoveWhereTheColumnIsLonger", {5, 50}, {5, 45}, "\x1b[5D"},
        MoveCase{"OneRightIsTheShortMove", {5, 10}, {5, 11}, "\x1b[C"},
        MoveCase{"RightByTenIsTheColumnOnATie", {5, 8}, {5, 18}, "\x1b[18G"},
        MoveCase{"TheNextRowStartIsALineEnd", {5, 10}, {6, 1}, "\r\n"},
        MoveCase{"UpTwoIsTheMoveUp", {5, 10}, {3, 10}, "\x1b[2A"},
        MoveCase{"UpAndAcrossIsACursorPosition", {5, 10}, {4, 80}, "\x1b[4;80H"},
        MoveCase{"AWaitToWrapEndsWithACarriageReturn", {5, 81}, {5, 79}, "\r\x1b[79G"},
        MoveCase{"AWaitToWrapThenALineEnd", {5, 81}, {6, 1}, "\r\n"},
        MoveCase{"TheLastTextRowsLineEndWouldScroll", {24, 10}, {25, 1}, "\x1b[25;1H"},
        MoveCase{"OntoTheBottomRowIsACursorPosition", {24, 10}, {25, 10}, "\x1b[25;10H"},
        MoveCase{"AlongTheBottomRowIsRelative", {25, 10}, {25, 9}, "\b"},
        MoveCase{"FromAnUnsureRowIsACursorPosition", {0, 10}, {5, 9}, "\x1b[5;9H"}),
    CaseName{});

} // namespace
