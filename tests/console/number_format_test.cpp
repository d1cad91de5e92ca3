// The program's number format for the values of its table and the edges of rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/number_format.hpp"

namespace {

struct NumberCase {
    float value;
    // The first character is the sign's place, a blank for zero and above, "-" below; negative
    // zero counts as zero and gets the blank.
    std::string text;
};

TEST(NumberFormat, GivesTheTextOfEachValue) {
    // At most seven significant digits are expected, with trailing zeros dropped: 10000001 rounds
    // to 1.000000E+07 and so reads " 1E+07". Among the small values, 0.0000001 fits in seven
    // decimals and stays plain, while 0.00000012 would need eight and takes an exponent.
    const NumberCase cases[] = {
        {0.0F, " 0"},
        {-0.0F, " 0"},
        {5.0F, " 5"},
        {42.0F, " 42"},
        {1234567.0F, " 1234567"},
        {9999999.0F, " 9999999"},
        {10000000.0F, " 1E+07"},
        {10000001.0F, " 1E+07"},
        {12345678.0F, " 1.234568E+07"},
        {12345675.0F, " 1.234568E+07"}, // an exact 5 in the 8th digit rounds up
        {12345674.0F, " 1.234567E+07"},
        {16777216.0F, " 1.677722E+07"},
        {99999995.0F, " 9.999999E+07"}, // held as 99999992
        {-3.0F, "-3"},
        {-1234567.0F, "-1234567"},
        {0.5F, " .5"},
        {12.5F, " 12.5"},
        {-0.25F, "-.25"},
        {1.0F / 3.0F, " .3333333"},
        {2.0F / 3.0F, " .6666667"},
        {0.0000001F, " .0000001"},
        {0.00000012F, " 1.2E-07"},
        {0.00000001F, " 1E-08"}, // 9.99999994E-09: seven nines carried over
        {100.0F, " 100"},
        {1500000.0F, " 1500000"},
        {123.456F, " 123.456"},
        {9999999.5F, " 1E+07"}, // held as 10000000
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {-std::numeric_limits<float>::min(), "-1.175494E-38"},
    };
    for (const NumberCase& test : cases) {
        // The stream prints six significant digits, so neighbours such as 12345678 and 12345675
        // both appear as 1.23457e+07; the texts tell them apart.
        EXPECT_EQ(formatNumber(test.value), test.text) << "value " << test.value;
    }
}

TEST(NumberFormat, EveryCountUpToSevenDigitsIsItsDigitsAfterABlank) {
    // Each count is below 2^24 = 16777216, so the conversion to float is exact.
    for (int count : {1, 9, 10, 99, 100, 1000, 65535, 65536, 999999, 1000000, 8388607}) {
        EXPECT_EQ(formatNumber(static_cast<float>(count)), " " + std::to_string(count));
    }
}

} // namespace
