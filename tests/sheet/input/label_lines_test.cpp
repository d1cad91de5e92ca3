// Each line of a label knows the line of the file it was read from, also where empty lines
// around it or inside it were left out; and --uppercase's capitals as the file is read.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet/input/label_text.hpp"

namespace {

// For each label of `bytes`, the file's line of each of its lines.
std::vector<std::vector<long>> fileLinesOf(const std::string& bytes, const LabelReading& reading) {
    std::string copy = bytes;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    LabelReader reader(file, "f", reading);
    std::vector<std::vector<long>> lines;
    while (std::optional<Label> label = nextLabel(reader)) {
        std::vector<long>& each = lines.emplace_back();
        for (std::size_t index = 0; index < label->lines.size(); ++index) {
            each.push_back(fileLineOf(*label, index));
        }
    }
    std::fclose(file);
    return lines;
}

using FileLines = std::vector<std::vector<long>>;

TEST(LabelLines, KeepTheirLinesOfTheFile) {
    struct LinesCase {
        std::string bytes;
        LabelReading reading;
        FileLines lines;
    };
    const std::string groups = "\r\nAna\r\n\r\nTown\r\n\r\n\r\n"
                               "\r\n\r\nKim\r\n\r\n\r\n\r\n"
                               "\r\nLee\r\nStreet\r\nTown\r\n\r\n\r\n";
    const LinesCase cases[] = {
        {groups, LabelReading{"CP437", false, false}, {{2, 4}, {9}, {14, 15, 16}}},
        {groups, LabelReading{"CP437", false, true}, {{2, 3, 4}, {9}, {14, 15, 16}}},
        {"\n\nAna\nStreet\n\n\nKim\r\n", LabelReading{"CP437", true, false}, {{3, 4}, {7}}},
    };
    for (const LinesCase& c : cases) {
        EXPECT_EQ(fileLinesOf(c.bytes, c.reading), c.lines) << c.bytes;
    }
}

TEST(LabelLines, UppercaseIsMadeAsTheFileIsRead) {
    std::string copy = "\r\nAna Berg\r\n12b Stra\xC3\x9F"
                       "e\r\n\r\n\r\n\r\n";
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    LabelReading reading{"UTF-8", false, false};
    reading.uppercase = true;
    LabelReader reader(file, "f", reading);
    std::optional<Label> label = nextLabel(reader);
    std::fclose(file);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->lines, (std::vector<std::string>{"ANA BERG", "12B STRASSE"}));
}

} // namespace
