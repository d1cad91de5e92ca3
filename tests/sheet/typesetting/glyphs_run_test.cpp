// Characters the fonts of --font cannot show, under a fontconfig setup of the test's own:
// each is an error before anything is written, naming the character, where it is, and a
// family that has it; and the --font list whose families must all exist.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "typesetting/own_fonts.hpp"

namespace {

const std::vector<std::string> MONO_AND_SANS{"DejaVu Sans Mono", "DejaVu Sans"};

struct MissingGlyph {
    std::string name;
    std::vector<std::string> fonts; // all the machine has, for the run
    std::vector<std::string> options;
    std::vector<std::string> lines; // of the second label
    std::string message;            // after the file's name
};

class MissingGlyphs : public testing::TestWithParam<MissingGlyph> {};

TEST_P(MissingGlyphs, EndTheRunBeforeAnythingIsWritten) {
    OwnFonts fonts(GetParam().fonts);
    writeFileBytes(fonts.dir / "labels.txt",
                   labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}, GetParam().lines}));
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(fonts.dir / "labels.txt");
    SheetRun run = runSheetWithFonts(fonts, arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: " + (fonts.dir / "labels.txt") + ": " + GetParam().message + "\n");
    EXPECT_FALSE(fileExists(fonts.dir / "labels.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, MissingGlyphs,
    testing::Values(
        MissingGlyph{"CjkThatNoFontHas",
                     MONO_AND_SANS,
                     {"--encoding", "UTF-8"},
                     {"\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E", "1 Main St", "Town"},
                     "line 8 (label 2), column 1: U+5C71 \"\xE5\xB1\xB1\" is not in "
                     "--font \"DejaVu Sans Mono\"; no installed font has it"},
        // The empty street is dropped; the line is still the file's.
        MissingGlyph{"VietnameseThatSansHas",
                     MONO_AND_SANS,
                     {"--encoding", "UTF-8"},
                     {"Kim", "", "L\xC3\xAA \xE1\xBA\xA4n"},
                     "line 10 (label 2), column 4: U+1EA4 \"\xE1\xBA\xA4\" is not in "
                     "--font \"DejaVu Sans Mono\"; DejaVu Sans has it"},
        MissingGlyph{"EmptyLinesKeptInside",
                     MONO_AND_SANS,
                     {"--encoding", "UTF-8", "--keep-empty-lines"},
                     {"", "Kim", "\xE5\xB1\xB1"},
                     "line 10 (label 2), column 1: U+5C71 \"\xE5\xB1\xB1\" is not in "
                     "--font \"DejaVu Sans Mono\"; no installed font has it"},
        MissingGlyph{"EmojiThatSansHas",
                     MONO_AND_SANS,
                     {"--encoding", "UTF-8"},
                     {"Kim \xF0\x9F\x98\x80", "1 Main St", "Town"},
                     "line 8 (label 2), column 5: U+1F600 \"\xF0\x9F\x98\x80\" is not in "
                     "--font \"DejaVu Sans Mono\"; DejaVu Sans has it"},
        MissingGlyph{"CjkThatNoFontOfTheListHas",
                     MONO_AND_SANS,
                     {"--encoding", "UTF-8", "--font", "DejaVu Sans Mono, DejaVu Sans"},
                     {"Kim", "\xE1\xBA\xA4 \xE5\xB1\xB1", "Town"},
                     "line 9 (label 2), column 3: U+5C71 \"\xE5\xB1\xB1\" is in none of "
                     "--font \"DejaVu Sans Mono,DejaVu Sans\"; no installed font has it"},
        // One byte of TSCII is up to four Tamil characters, twelve bytes of UTF-8: the line is
        // read whole, and its text reaches the check of the fonts (no font here has Tamil).
        MissingGlyph{"TsciiThatExpands",
                     MONO_AND_SANS,
                     {"--encoding=TSCII"},
                     {std::string(200, '\x82'), "Street", "City"},
                     "line 8 (label 2), column 1: U+0BB8 \"\xE0\xAE\xB8\" is not in "
                     "--font \"DejaVu Sans Mono\"; no installed font has it"},
        MissingGlyph{"OnlyTheFontAskedForCounts",
                     {"DejaVu Sans"},
                     {"--encoding", "UTF-8", "--font", "DejaVu Sans"},
                     {"Kim", "\xE5\xB1\xB1", "Town"},
                     "line 9 (label 2), column 1: U+5C71 \"\xE5\xB1\xB1\" is not in "
                     "--font \"DejaVu Sans\"; no installed font has it"}),
    CaseName());

struct FontList {
    std::string name;
    std::string fontOption;
    std::string message; // empty for a run that is set
};

class FontLists : public testing::TestWithParam<FontList> {};

TEST_P(FontLists, NeedEveryFamily) {
    OwnFonts fonts(MONO_AND_SANS);
    writeFileBytes(fonts.dir / "labels.txt",
                   labelFileOf({{"Kim", "L\xC3\xAA \xE1\xBA\xA4n", "Town"}}));
    SheetRun run = runSheetWithFonts(
        fonts, {"--encoding", "UTF-8", "--font", GetParam().fontOption, fonts.dir / "labels.txt"});
    if (GetParam().message.empty()) {
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --font: " + GetParam().message + "\n");
    EXPECT_FALSE(fileExists(fonts.dir / "labels.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontLists,
    testing::Values(
        FontList{"TwoFamilies", "DejaVu Sans Mono,DejaVu Sans", ""},
        FontList{"BlanksAroundFamilies", " DejaVu Sans Mono ,  DejaVu Sans ", ""},
        FontList{"ALaterFamilyMissing", "DejaVu Sans Mono,No Such Sans",
                 "no font 'No Such Sans' through fontconfig (fc-list lists the fonts there are)"},
        FontList{"AnEmptyFamily", "DejaVu Sans Mono,,DejaVu Sans", "an empty family in the list"}),
    CaseName());

// A joiner or a variation selector is drawn as nothing, so no font needs a glyph for it.
TEST(MissingGlyphs, CharactersDrawnAsNothingNeedNoGlyph) {
    OwnFonts fonts(MONO_AND_SANS);
    writeFileBytes(fonts.dir / "labels.txt", labelFileOf({{"Ana\xE2\x80\x8D"
                                                           "Berg",
                                                           "12 Elm\xEF\xB8\x8F Street", "Town"}}));
    SheetRun run = runSheetWithFonts(fonts, {"--encoding", "UTF-8", fonts.dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

} // namespace
