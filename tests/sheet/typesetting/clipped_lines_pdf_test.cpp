// Clipped labels keep what fits of each line, whatever letter a line starts with: a glyph
// whose ink reaches left of its place (a serif J, j or V) is no reason to cut the line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(ClippedLines, KeepTheirStartWhereTheInkReachesLeft) {
    TempDir dir;
    std::string tooLong = "jjjj " + std::string(80, 'j');
    writeFileBytes(dir / "labels.txt",
                   labelFileOf({{"Just Vic", tooLong, "Vineland NJ 08360"},
                                {"Jamie Jones", "Wolf Way " + std::string(70, 'W'), "Yale 1"}}));
    SheetRun run = runSheet({"--font", "DejaVu Serif", "--no-wrap", "--clip", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    for (const char* word : {"Just", "Vic", "jjjj", "Vineland", "NJ", "08360", "Jamie", "Jones",
                             "Wolf", "Way", "Yale", "1"}) {
        EXPECT_NE(findWord(words, word), nullptr) << word;
    }
}

} // namespace
