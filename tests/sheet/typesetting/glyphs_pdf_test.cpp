// The fonts a document is set in, read back with pdffonts under a fontconfig setup of the
// test's own that also holds fonts nobody asked for: no glyph of theirs stands in.

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "typesetting/own_fonts.hpp"

namespace {

// All three have Cyrillic, Greek and Vietnamese; only the first two are asked for.
const std::vector<std::string> DEJAVU{"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"};

// The fonts of the document by their names, without the subset's prefix ("ABCDEF+"). A font
// may be there twice, as its glyphs drawn directly and as a layout's.
std::set<std::string> fontsOf(const std::string& pdf) {
    SheetRun listed = runCommand({"pdffonts", pdf});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors;
    std::istringstream lines(listed.output);
    std::set<std::string> fonts;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::string name = line.substr(0, line.find(' '));
        fonts.insert(name.substr(name.find('+') + 1));
    }
    return fonts;
}

TEST(LabelFonts, OnlyTheFontAskedForIsInTheDocument) {
    OwnFonts fonts(DEJAVU);
    // Cyrillic and Greek, a decomposed accent, a joiner and a variation selector: all the
    // label font's, or drawn as nothing.
    writeFileBytes(fonts.dir / "labels.txt",
                   labelFileOf({{"\xD0\x96\xD0\xB0\xD0\xBD \xCE\xA9", "Jose\xCC\x81 Street",
                                 "Ana\xE2\x80\x8D"
                                 "Berg\xEF\xB8\x8F"}}));
    SheetRun run = runSheetWithFonts(fonts, {"--encoding", "UTF-8", fonts.dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(fontsOf(fonts.dir / "labels.pdf"), std::set<std::string>{"DejaVuSansMono"});
    EXPECT_NE(findWord(wordsOf(fonts.dir / "labels.pdf"), "\xD0\x96\xD0\xB0\xD0\xBD"), nullptr);
}

// The later family draws only what the first lacks, word by word inside the label, and the
// plain characters stay the first font's.
TEST(LabelFonts, ALaterFamilyDrawsWhatTheFirstLacks) {
    OwnFonts fonts(DEJAVU);
    writeFileBytes(fonts.dir / "labels.txt",
                   labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"},
                                {"Tr\xE1\xBA\xA7n \xE1\xBA\xA4n", "12 Elm Street", "Hanoi"}}));
    SheetRun run =
        runSheetWithFonts(fonts, {"--encoding", "UTF-8", "--font", "DejaVu Sans Mono,DejaVu Sans",
                                  "--outline", fonts.dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(fontsOf(fonts.dir / "labels.pdf"),
              (std::set<std::string>{"DejaVuSansMono", "DejaVuSans"}));
    std::vector<PdfWord> words = wordsOf(fonts.dir / "labels.pdf");
    const PdfWord* name = findWord(words, "Tr\xE1\xBA\xA7n");
    const PdfWord* first = findWord(words, "\xE1\xBA\xA4n");
    const PdfWord* street = findWord(words, "Hanoi");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(street, nullptr);
    // Avery 5160's second label: 2.90625 in from the left, 0.5 in from the top, 2.625 x 1 in.
    for (const PdfWord* word : {name, first, street}) {
        EXPECT_GT(word->xMin, 2.90625 * 72);
        EXPECT_LT(word->xMax, (2.90625 + 2.625) * 72);
        EXPECT_GT(word->yMin, 0.5 * 72);
        EXPECT_LT(word->yMax, 1.5 * 72);
    }
    EXPECT_LT(name->xMax, first->xMin);
    EXPECT_LT(first->yMax, street->yMin + 1);
}

} // namespace
