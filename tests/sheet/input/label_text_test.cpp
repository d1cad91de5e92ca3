// The label file's text on its own, no program: six-line groups and lenient reading on
// strings, UTF-8 checked as text, and lines converted however much they expand.

#include <iconv.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/input/text_conversion.hpp"
#include "sheet/input/utf8_check.hpp"

namespace {

// The labels of `bytes`, or the message of the error that reading them ended in.
struct ReadResult {
    // Labels read before a fault stay here, so a result can hold both labels and an error.
    std::vector<std::vector<std::string>> labels;
    std::string error;
};

ReadResult readAll(const std::string& bytes, bool lenient, const std::string& encoding = "CP437",
                   bool keepEmptyLines = false) {
    // fmemopen wants a buffer it may write to, so it gets a copy, which has to outlive the open
    // file.
    std::string copy = bytes;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    ReadResult result;
    try {
        LabelReader reader(file, "f", LabelReading{encoding, lenient, keepEmptyLines});
        while (std::optional<Label> label = nextLabel(reader)) {
            result.labels.push_back(label->lines);
        }
    } catch (const SheetError& error) {
        // The error is kept as text and not passed on, so the file is closed on both ways out and
        // a test can compare the message.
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
    // Spaces before a line's text stay and those after it go; the two spaces inside \"Town
    // 12345\" are kept as well.
    EXPECT_EQ(read.labels, (Lines{{"  Ana", "Town  12345"}, {"Kim", "x", "y"}}));
}

TEST(LabelText, TheBlockHasNoEmptyLinesAroundItAndInsideOnlyWhenKept) {
    struct BlockCase {
        std::vector<std::string> fields;
        bool keep;
        std::vector<std::string> block;
    };
    // Empty fields at either end are dropped even when empty lines are kept; only one between two
    // lines of text depends on the setting. Three empty fields still make a label, one without
    // lines, and not an empty list of labels.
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
    // 0x01 becomes U+FFFD, while 0x81 is no control byte in CP437 but ü. The literal is split
    // after \x01 because B is a hex digit.
    ReadResult read = readAll("\r\nA\x01"
                              "B\r\n\x81\r\nz\r\n\r\n\r\n",
                              false);
    EXPECT_EQ(read.labels, (Lines{{"A\xEF\xBF\xBD"
                                   "B",
                                   "\xC3\xBC", "z"}}));
}

TEST(LabelText, LenientSplitsAtRunsOfEmptyLinesWhateverEndsThem) {
    // LF, CR LF and CR alone all end a line here, a line of two spaces counts as empty, and Lee is
    // read although no line end follows it.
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
              "file holds a line end (--lenient reads files in other layouts)");
    EXPECT_EQ(readAll("\r\nA\r\nB\r\nC\r\n\r\n\r\n\r\nA\xC3\r\n", false, "UTF-8").error,
              "line 8 (label 2): byte 0xC3 at column 2 is not text in UTF-8");
}

TEST(Utf8Check, TextIsTextUpToTheLargestCodePoint) {
    // The samples include the edges of what is allowed: U+D7FF and U+E000 on either side of the
    // surrogates, and U+10FFFF, the largest code point.
    for (const char* text : {"", "Ana Berg", "M\xC3\xBCller", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80",
                             "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD"}) {
        EXPECT_EQ(utf8Fault(text), std::nullopt) << text;
    }
}

// The offset counts from 0, unlike the columns in messages, which count from 1.
struct Utf8Case {
    std::string bytes;
    std::size_t offset;
    std::string what;
};

TEST(Utf8Check, EachFaultIsFoundAtItsFirstByte) {
    // Many rows sit right at an edge: 0xE0 0x9F 0xBF would be U+07FF, which fits in two bytes, and
    // 0xF4 0x90 0x80 0x80 would be U+110000, one past the largest. A sequence is blamed at its
    // first byte even when a later one gives it away, as with the space after 0xE2 0x82.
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

// Owns one iconv descriptor that converts from the given encoding to UTF-8. It cannot be copied,
// as two owners would close the same descriptor twice.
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
    // A hundred input bytes at twelve bytes each make 1200, so a buffer the size of the input
    // would be far too small.
    EXPECT_EQ(conversion.text.size(), 1200u);
    EXPECT_EQ(conversion.text.substr(0, 12), "\xE0\xAE\xB8\xE0\xAF\x8D\xE0\xAE\xB0\xE0\xAF\x80");
}

TEST(TextConversion, TextPastTheLongestIsTooLong) {
    Decoder tscii("TSCII");
    // The full text needs 1200 bytes, so a limit of 1199 is one too few.
    Conversion conversion = convertedToUtf8(tscii.decoder, std::string(100, '\x82'), 1199);
    EXPECT_TRUE(conversion.tooLong);
}

TEST(TextConversion, AFaultIsNamedByTheColumnOfItsInputByte) {
    Decoder utf8("UTF-8");
    Conversion iconvFault = convertedToUtf8(utf8.decoder, "Ana \xFF", 100);
    ASSERT_TRUE(iconvFault.fault);
    EXPECT_EQ(iconvFault.fault->column, 5u);
    // No reason comes with this fault, which is why the messages for such bytes end after the
    // encoding's name.
    EXPECT_EQ(iconvFault.fault->what, "");

    Conversion passedByIconv = convertedToUtf8(utf8.decoder, "\xC3\xA9 \xF8\x88\x80\x80\x80", 100);
    ASSERT_TRUE(passedByIconv.fault);
    // The é takes columns 1 and 2 and the space 3, so the five-byte form starts at 4.
    EXPECT_EQ(passedByIconv.fault->column, 4u);
    EXPECT_EQ(passedByIconv.fault->what, "a form of five or six bytes");

    // Four bytes a character in, up to six out: the column is the input's.
    Decoder ucs4("UCS-4");
    // Three characters of four bytes each, with the length given because of the zero bytes. The
    // third starts at input column 9, while the text before it is only four bytes as UTF-8, so a
    // column counted in the output would be 5.
    std::string bytes("\0\0\0A\0\0\x20\xAC\x7F\xFF\xFF\xFF", 12);
    Conversion wide = convertedToUtf8(ucs4.decoder, bytes, 100);
    ASSERT_TRUE(wide.fault);
    EXPECT_EQ(wide.fault->column, 9u);
}

TEST(TextConversion, TheMarkIsUtf8ForU_FEFF) {
    EXPECT_TRUE(startsWithByteOrderMark("\xEF\xBB\xBF"
                                        "Ana"));
    // Two of the mark's three bytes are not a mark, and the text may be shorter than the mark.
    EXPECT_FALSE(startsWithByteOrderMark("\xEF\xBB"));
    EXPECT_FALSE(startsWithByteOrderMark("Ana"));
}

} // namespace
