// A character the font lacks, found once the file has been read through as it is set: the
// note on a UTF-8 file read as CP437 comes first (the character may be a byte of a UTF-8
// character, read as CP437), and the label is the one of the file's own layout.

#include <string>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

// "Şişli" as UTF-8: read as CP437, its Ş is "┼₧", and DejaVu Serif has no ₧.
const std::string SISLI = "\xC5\x9E\x69\xC5\x9F\x6C\x69";

TEST(EncodingNote, ComesBeforeTheErrorOfACharacterTheFontLacks) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana Berg", SISLI + " 12", "Istanbul"}}));
    SheetRun run = runSheet({"--font", "DejaVu Serif", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string file = "tagsmith-sheet: " + (dir / "labels.txt") + ": ";
    std::string note = file + "note: read as CP437, but it is UTF-8 with characters beyond "
                              "ASCII; --encoding UTF-8 reads it as UTF-8\n";
    EXPECT_EQ(run.errors.substr(0, note.size()), note) << run.errors;
    EXPECT_NE(run.errors.find(file + "line 3 (label 1), column 2: U+20A7"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
}

} // namespace

// A file in tagsmith's layout keeps its labels with --lenient: a character the font lacks
// is no reason to read it again leniently, where an empty field would split its label.
TEST(MissingGlyphLabel, IsNamedByTheLabelsOfTheLayoutEvenWithLenient) {
    TempDir dir;
    std::string peseta = "\xE2\x82\xA7";
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Ana", "", "Town"}, {"Bo", "St" + peseta, "Town"}}));
    SheetRun run = runSheet(
        {"--lenient", "--encoding", "UTF-8", "--font", "DejaVu Serif", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string where = "tagsmith-sheet: " + (dir / "labels.txt") + ": line 9 (label 2), column 3";
    EXPECT_EQ(run.errors.substr(0, where.size()), where) << run.errors;
}
