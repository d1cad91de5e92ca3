// The strict readers on their own: UTF-8 checked as text, lines converted however much
// they expand, template counts and lengths that are plainly numbers in range.

#include <iconv.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "sheet/lengths.hpp"
#include "sheet/strict_numbers.hpp"
#include "sheet/text_conversion.hpp"
#include "sheet/utf8_check.hpp"

namespace {

TEST(Utf8Check, TextIsTextUpToTheLargestCodePoint) {
    for (const char* text : {"", "Ana Berg", "M\xC3\xBCller", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80",
                             "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD"}) {
        EXPECT_EQ(utf8Fault(text), std::nullopt) << text;
    }
}

struct Utf8Case {
    std::string bytes;
    std::size_t offset;
    std::string what;
};

TEST(Utf8Check, EachFaultIsFoundAtItsFirstByte) {
    const Utf8Case cases[] = {
        {"ab\xC0\xAF", 2, "an over-long form"},
        {"\xC1\xBF", 0, "an over-long form"},
        {"\xE0\x9F\xBF", 0, "an over-long form"},
        {"\xF0\x8F\xBF\xBF", 0, "an over-long form"},
        {"a\xED\xA0\x80", 1, "a surrogate"},
        {"\xED\xBF\xBF", 0, "a surrogate"},
        {"\xF4\x90\x80\x80", 0, "a code point above U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", 0, "a code point above U+10FFFF"},
        {"\xF8\x88\x80\x80\x80", 0, "a form of five or six bytes"},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0, "a form of five or six bytes"},
        {"ab\x80", 2, "a byte that starts no character"},
        {"\xFE", 0, "a byte that starts no character"},
        {"\xFF", 0, "a byte that starts no character"},
        {"\xC3", 0, "a character cut short"},
        {"\xE2\x82 ", 0, "a character cut short"},
    };
    for (const Utf8Case& c : cases) {
        std::optional<Utf8Fault> fault = utf8Fault(c.bytes);
        ASSERT_TRUE(fault) << c.what;
        EXPECT_EQ(fault->offset, c.offset) << c.what;
        EXPECT_EQ(std::string(fault->what), c.what);
    }
}

struct Decoder {
    iconv_t decoder;
    explicit Decoder(const char* encoding) : decoder(iconv_open("UTF-8", encoding)) {}
    ~Decoder() { iconv_close(decoder); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

TEST(TextConversion, AnEncodingThatExpandsGetsRoomAsItGrows) {
    Decoder tscii("TSCII");
    ASSERT_NE(tscii.decoder, reinterpret_cast<iconv_t>(-1));
    // 0x82 is four Tamil characters, twelve bytes as UTF-8.
    Conversion conversion = convertedToUtf8(tscii.decoder, std::string(100, '\x82'), 65536);
    EXPECT_FALSE(conversion.fault);
    EXPECT_FALSE(conversion.tooLong);
    EXPECT_EQ(conversion.text.size(), 1200u);
    EXPECT_EQ(conversion.text.substr(0, 12), "\xE0\xAE\xB8\xE0\xAF\x8D\xE0\xAE\xB0\xE0\xAF\x80");
}

TEST(TextConversion, TextPastTheLongestIsTooLong) {
    Decoder tscii("TSCII");
    Conversion conversion = convertedToUtf8(tscii.decoder, std::string(100, '\x82'), 1199);
    EXPECT_TRUE(conversion.tooLong);
}

TEST(TextConversion, AFaultIsNamedByTheColumnOfItsInputByte) {
    Decoder utf8("UTF-8");
    Conversion iconvFault = convertedToUtf8(utf8.decoder, "Ana \xFF", 100);
    ASSERT_TRUE(iconvFault.fault);
    EXPECT_EQ(iconvFault.fault->column, 5u);
    EXPECT_EQ(iconvFault.fault->what, "");

    Conversion passedByIconv = convertedToUtf8(utf8.decoder, "\xC3\xA9 \xF8\x88\x80\x80\x80", 100);
    ASSERT_TRUE(passedByIconv.fault);
    EXPECT_EQ(passedByIconv.fault->column, 4u);
    EXPECT_EQ(passedByIconv.fault->what, "a form of five or six bytes");

    // Four bytes a character in, up to six out: the column is the input's.
    Decoder ucs4("UCS-4");
    std::string bytes("\0\0\0A\0\0\x20\xAC\x7F\xFF\xFF\xFF", 12);
    Conversion wide = convertedToUtf8(ucs4.decoder, bytes, 100);
    ASSERT_TRUE(wide.fault);
    EXPECT_EQ(wide.fault->column, 9u);
}

TEST(TextConversion, TheMarkIsUtf8ForU_FEFF) {
    EXPECT_TRUE(startsWithByteOrderMark("\xEF\xBB\xBF"
                                        "Ana"));
    EXPECT_FALSE(startsWithByteOrderMark("\xEF\xBB"));
    EXPECT_FALSE(startsWithByteOrderMark("Ana"));
}

TEST(StrictNumbers, CountsAreDigitsInRange) {
    EXPECT_EQ(strictCount("1", 1, 1000), 1);
    EXPECT_EQ(strictCount("1000", 1, 1000), 1000);
    EXPECT_EQ(strictCount("007", 1, 1000), 7);
    for (const char* text : {"", "0", "1001", "-1", "+3", " 3", "3 ", "3abc", "1.9", "0x10",
                             "4294967298", "99999999999999999999999"}) {
        EXPECT_EQ(strictCount(text, 1, 1000), std::nullopt) << text;
    }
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
