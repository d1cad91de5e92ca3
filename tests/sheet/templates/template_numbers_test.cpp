// The numbers of the template files on their own, no program: counts that are plainly
// digits in range, and lengths with their units (the options' lengths too) that stay
// finite in points.

#include <optional>

#include <gtest/gtest.h>

#include "sheet/base/lengths.hpp"
#include "sheet/templates/strict_numbers.hpp"

namespace {

TEST(StrictNumbers, CountsAreDigitsInRange) {
    EXPECT_EQ(strictCount("1", 1, 1000), 1);
    EXPECT_EQ(strictCount("1000", 1, 1000), 1000);
    EXPECT_EQ(strictCount("007", 1, 1000), 7);
    for (const char* text : {"", "0", "1001", "-1", "+3", " 3", "3 ", "3abc", "1.9", "0x10",
                             "4294967298", "99999999999999999999999"}) {
        EXPECT_EQ(strictCount(text, 1, 1000), std::nullopt) << text;
    }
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

TEST(Lengths, ALengthMustStayFiniteInPoints) {
    EXPECT_EQ(parseLength("1e307in", BareNumber::points), std::nullopt);
    EXPECT_EQ(parseLength("1e308mm", BareNumber::points), std::nullopt);
    EXPECT_EQ(parseLength("inf", BareNumber::points), std::nullopt);
    EXPECT_EQ(parseLength("nan", BareNumber::points), std::nullopt);
    EXPECT_EQ(parseLength("1e300pt", BareNumber::points), 1e300);
    EXPECT_EQ(parseLength("1in", BareNumber::points), 72.0);
}

} // namespace
