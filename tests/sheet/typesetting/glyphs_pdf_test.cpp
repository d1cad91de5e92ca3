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

const std::vector<std::string> DEJAVU{"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif",
                                      "DejaVu Math TeX Gyre"};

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

} // namespace
