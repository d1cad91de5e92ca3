// The fields of a user record and the decoding of counted texts.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "userfile/user_record.hpp"

namespace {

using namespace std::string_literals;

std::vector<unsigned char> field(unsigned char count, const std::string& characters,
                                 std::size_t size) {
    // The filler 'z' stands behind the given characters, so a decoder that reads too far brings up
    // letters the case does not expect. The count is stored as given, even when it exceeds the
    // room; `size` must be at least 1 to hold it.
    std::vector<unsigned char> bytes(size, 'z');
    bytes[0] = count;
    std::copy_n(characters.begin(), std::min(characters.size(), size - 1), bytes.begin() + 1);
    return bytes;
}

// The result is limited by the count and by the field size minus one: count 200 in 31 bytes gives
// 30 characters. Blanks, zero bytes and line ends count as ordinary characters.
TEST(CountedText, DecodesTheFirstCountBytesAndNeverMore) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    struct Case {
        unsigned char count;
        std::string characters;
        std::size_t size;
        std::string expected;
    } cases[] = {
        {0, letters, 37, ""},
        {3, letters, 37, "ABC"},
        {36, letters, 37, letters.substr(0, 36)},
        {37, letters, 37, letters.substr(0, 36)},
        {200, letters, 31, letters.substr(0, 30)},
        {200, letters, 11, letters.substr(0, 10)},
        {255, letters, 37, letters.substr(0, 36)},
        {3, "   ", 37, "   "},
        {2, "A\0B"s, 31, "A\0"s},
        {4, "\r\n\x1A\xFF"s, 11, "\r\n\x1A\xFF"s},
        {5, "", 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = field(c.count, c.characters, c.size);
        const std::vector<unsigned char> before = bytes;
        EXPECT_EQ(decodeCountedText(bytes), c.expected)
            << "count " << int{c.count} << " in " << c.size << " bytes";
        EXPECT_EQ(bytes, before) << "decoding changed the field";
    }
    // Here even the count byte is absent, so it must not be read.
    EXPECT_EQ(decodeCountedText({}), "");
}

TEST(UserRecord, FieldsLieAtTheirPlaces) {
    UserRecord record{};
    std::iota(record.bytes.begin(), record.bytes.end(), 0);
    // The last three fields adjoin and end at 197 + 11 = 208, the end of the part that is read;
    // bytes 74 to 134 belong to none of the five.
    const struct {
        CountedText field;
        std::size_t offset;
        std::size_t size;
    } fields[] = {
        {line1Text(record), 0, 37},   {checkText(record), 37, 37}, {line2Text(record), 135, 31},
        {line3Text(record), 166, 31}, {zipText(record), 197, 11},
    };
    for (const auto& f : fields) {
        // Equal addresses prove that the field is a view into the record, not a copy.
        EXPECT_EQ(f.field.data(), record.bytes.data() + f.offset);
        EXPECT_EQ(f.field.size(), f.size) << "field at " << f.offset;
    }
}

} // namespace
