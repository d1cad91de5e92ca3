// The bytes of one label: six CR LF lines, the fields exactly as decoded, the postal code
// whole or cut to five characters.

#include <gtest/gtest.h>

#include <string>

#include "failure/open_files.hpp"
#include "labels/label_steps.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

using namespace std::string_literals;

namespace {

// Each case turns raw record bytes into a record, writes it through a complete label run in a
// temporary folder and compares the file byte for byte. Records are given as bytes and not as
// texts because some cases need a count byte that disagrees with the text behind it. The tests
// below the table look at sizes, at every possible count value and at several labels in a row.
struct LayoutCase {
    const char* name;
    std::string recordBytes;
    bool wantZipPlus4;
    std::string expected;
};

// A record whose four label fields all carry `count` in their count byte, over letters.
std::string recordWithCounts(unsigned char count) {
    // The texts fill their fields to the last byte, so a count that is too high has no unused
    // space to read and would run into whatever follows the field.
    std::string record = userRecordBytes(
        {std::string(36, 'a'), "X", std::string(30, 'b'), std::string(30, 'c'), "1234567890"});
    for (std::size_t offset : {LINE1_OFFSET, LINE2_OFFSET, LINE3_OFFSET, ZIP_OFFSET}) {
        setCount(record, offset, count);
    }
    return record;
}

// The two worked examples and the empty fields are spelled out byte by byte, so they also hold if
// labelText, which builds most of the others, is wrong. The s suffix on the text with a zero byte
// is needed: as a plain literal it would end at that byte and become "E". The code " -x-12" has
// six characters and loses the last, whatever they are, while "1 3" is short enough to stay whole.
// A count of 200 gives 36, 30, 30 and 10 characters.
std::vector<LayoutCase> layoutCases() {
    UserFields example = exampleUser();
    return {
        {"WorkedExampleWithPlus4", userRecordBytes(example), true,
         "\r\nLee Sample\r\n400 Harbor Road\r\nLakeview OH  44000-1234\r\n\r\n\r\n"},
        {"WorkedExampleCut", userRecordBytes(example), false,
         "\r\nLee Sample\r\n400 Harbor Road\r\nLakeview OH  44000\r\n\r\n\r\n"},
        {"FiveCharacterZipWholeWithPlus4", userRecordBytes({"A", "X", "B", "C", "12345"}), true,
         labelText("A", "B", "C", "12345")},
        {"FiveCharacterZipWholeWhenCut", userRecordBytes({"A", "X", "B", "C", "12345"}), false,
         labelText("A", "B", "C", "12345")},
        {"ShortZipWholeWhenCut", userRecordBytes({"A", "X", "B", "C", "1 3"}), false,
         labelText("A", "B", "C", "1 3")},
        {"ZipNotCheckedOrFilled", userRecordBytes({"A", "X", "B", "C", " -x-12"}), false,
         labelText("A", "B", "C", " -x-1")},
        {"EmptyZipEndsLineWithTwoBlanks", userRecordBytes({"A", "X", "B", "C", ""}), true,
         labelText("A", "B", "C", "")},
        {"EmptyFieldsKeepSixLines", userRecordBytes({"", "X", "", "", ""}), false,
         "\r\n\r\n\r\n  \r\n\r\n\r\n"},
        {"ControlBytesKept", userRecordBytes({"A\rB", "X", "C\nD", "E\0F"s, "\x1a\xff"}), true,
         labelText("A\rB", "C\nD", "E\0F"s, "\x1a\xff")},
        {"BlanksNotTrimmed", userRecordBytes({"  Lee  ", "X", " ", "Town  ", "  1  "}), true,
         labelText("  Lee  ", " ", "Town  ", "  1  ")},
        {"CountsAboveFieldsStopAtTheirEnd", recordWithCounts(200), true,
         labelText(std::string(36, 'a'), std::string(30, 'b'), std::string(30, 'c'), "1234567890")},
        {"CountsBelowTextsCutIt", recordWithCounts(2), true, labelText("aa", "bb", "cc", "12")},
    };
}

class LabelLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayout, WritesTheSixLinesExactly) {
    const LayoutCase& layout = GetParam();
    TempDir dir;
    writeLabelRun(dir / "labels.txt", {recordOfBytes(layout.recordBytes)}, layout.wantZipPlus4);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), layout.expected);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelLayout, testing::ValuesIn(layoutCases()), CaseName());

// The texts have 10, 15 and 11 characters and the postal code 10 or 5; line ends and the two
// blanks add 14, which makes 60 or 55. The block sums of the buffer tests rest on these sizes.
TEST(LabelLayout, WorkedExampleIsSixtyAndFiftyFiveBytes) {
    TempDir dir;
    writeLabelRun(dir / "whole.txt", {recordOf(exampleUser())}, true);
    writeLabelRun(dir / "cut.txt", {recordOf(exampleUser())}, false);
    EXPECT_EQ(readFileBytes(dir / "whole.txt").size(), 60u);
    EXPECT_EQ(readFileBytes(dir / "cut.txt").size(), 55u);
}

// The label takes each field exactly as the shared decoding gives it, for every count.
TEST(LabelLayout, FieldsMatchTheirDecodingForEveryCount) {
    TempDir dir;
    std::vector<UserRecord> records;
    std::string expected;
    // The counter is an int because an unsigned char cannot exceed 255, and the loop would never
    // end.
    for (int count = 0; count <= 255; ++count) {
        UserRecord record = recordOfBytes(recordWithCounts(static_cast<unsigned char>(count)));
        records.push_back(record);
        expected +=
            labelText(decodeCountedText(line1Text(record)), decodeCountedText(line2Text(record)),
                      decodeCountedText(line3Text(record)), decodeCountedText(zipText(record)));
    }
    // The postal code must stay whole here: cut, it would differ from its decoding from count 6
    // on. All 256 labels go through one run, so they also cross many block boundaries of the
    // buffer.
    writeLabelRun(dir / "labels.txt", records, true);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"), expected);
}

TEST(LabelLayout, LabelsFollowEachOtherWithNothingBetween) {
    TempDir dir;
    UserFields second{"Ann Other", "X", "1 Main St", "Springfield", "12345-6789"};
    // Two different users, so that a swapped order shows. The labels are 55 and 48 bytes, and the
    // file must hold exactly their 103 bytes, with the cut applied to both.
    writeLabelRun(dir / "labels.txt", {recordOf(exampleUser()), recordOf(second)}, false);
    EXPECT_EQ(readFileBytes(dir / "labels.txt"),
              expectedLabel(exampleUser(), false) + expectedLabel(second, false));
}

} // namespace
