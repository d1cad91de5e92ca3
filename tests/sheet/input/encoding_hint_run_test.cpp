// A label file read as CP437 that is valid UTF-8 beyond ASCII: the run goes on as before,
// with one note naming --encoding UTF-8, once for both passes over the file.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// Runs the program on small label files and checks its exit status, its standard error and that
// labels.pdf was made. Each row carries the options, the file's bytes and whether the note is due,
// and one test body serves them all. The rows expect the note when the file is read as CP437
// although its bytes are valid UTF-8 throughout with some character beyond ASCII.
const std::string IVAN = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"; // Cyrillic, as UTF-8

struct EncodingHint {
    std::string name;
    std::vector<std::string> options;
    std::string bytes;
    bool noted;
};

class EncodingHints : public testing::TestWithParam<EncodingHint> {};

TEST_P(EncodingHints, NoteAUtf8FileReadAsCp437) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", GetParam().bytes);
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(dir / "labels.txt");
    SheetRun run = runSheet(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string note = "tagsmith-sheet: " + (dir / "labels.txt") +
                       ": note: read as CP437, but it is UTF-8 with characters beyond ASCII; "
                       "--encoding UTF-8 reads it as UTF-8\n";
    // The whole of standard error is compared, so a note given twice fails as surely as a missing
    // one, and a row without a note demands silence.
    EXPECT_EQ(run.errors, GetParam().noted ? note : "");
    EXPECT_TRUE(fileExists(dir / "labels.pdf"));
}

// The byte 0x81 cannot start a UTF-8 character, so one of them rules the note out. In
// Cp437AfterUtf8Lines the first label alone would earn it and only the second takes it away, so
// the answer depends on the whole file.
INSTANTIATE_TEST_SUITE_P(
    Text, EncodingHints,
    testing::Values(
        EncodingHint{"Utf8ReadAsCp437",
                     {},
                     labelFileOf({{"Ana Berg", "Street", "Town"}, {IVAN, "Street", "Town"}}),
                     true},
        EncodingHint{"Utf8ReadAsCp437BothPasses",
                     {"--same-size"},
                     labelFileOf({{IVAN, "Street", "Town"}}),
                     true},
        EncodingHint{"Utf8OfALenientFile", {"--lenient"}, IVAN + "\nStreet\n\nAna\n", true},
        EncodingHint{"Utf8ReadAsUtf8",
                     {"--encoding", "UTF-8"},
                     labelFileOf({{IVAN, "Street", "Town"}}),
                     false},
        EncodingHint{"Cp437BeyondAscii", {}, labelFileOf({{"M\x81ller", "Street", "Town"}}), false},
        EncodingHint{"Cp437AfterUtf8Lines",
                     {},
                     labelFileOf({{IVAN, "Street", "Town"}, {"M\x81ller", "Street", "Town"}}),
                     false},
        EncodingHint{"AsciiAlone", {}, labelFileOf({{"Ana Berg", "Street", "Town"}}), false}),
    CaseName());

} // namespace
