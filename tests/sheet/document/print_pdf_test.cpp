// Printing at actual size, read back from the PDF: no viewer preference, the version that
// holds the document's keys, the test page, --scale with --offset, and the document's title.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr double INCH = 72.0;
constexpr double MM = 72.0 / 25.4;
const std::string ONE_LABEL = labelFileOf({{"Ana", "Street", "Town"}});

// The PDF goes out as cairo draws it, page by page: a viewer preference would need the whole
// document held and rewritten (see the README), so the scaling is set where it prints.
TEST(ActualSize, EveryPdfIsWrittenAsDrawnWithoutAViewerPreference) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", ONE_LABEL);
    ASSERT_EQ(runSheet({dir / "labels.txt"}).exitCode, 0);
    std::string file = readFileBytes(dir / "labels.pdf");
    EXPECT_EQ(file.find("/ViewerPreferences"), std::string::npos);
    SheetRun piped = runSheet({dir / "labels.txt", "-o", "-"});
    ASSERT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.output.starts_with("%PDF-"));
    EXPECT_EQ(piped.output.find("/ViewerPreferences"), std::string::npos);
    EXPECT_NE(findWord(wordsOf(dir / "labels.pdf"), "Ana"), nullptr);
}

// The keys a reader of an older version would not know, with the version that brought each
// (in tenths: 16 is 1.6).
struct KeyVersion {
    std::string key;
    int version;
};

const std::vector<KeyVersion> KEY_VERSIONS{{"/PrintScaling", 16}, {"/OpenType", 16},
                                           {"/ObjStm", 15},       {"/XRefStm", 15},
                                           {"/XRef", 15},         {"/OCProperties", 15},
                                           {"/Transparency", 14}, {"/CA", 14},
                                           {"/ca", 14},           {"/SMask", 14},
                                           {"/BM", 14},           {"/CIDFontType2", 12},
                                           {"/CIDToGIDMap", 12},  {"/ViewerPreferences", 12},
                                           {"/Pattern", 12}};

// The PDF without its streams' bytes, so that only its objects' keys are seen.
std::string withoutStreamData(const std::string& pdf) {
    std::string kept;
    std::size_t at = 0;
    for (std::size_t start = 0; (start = pdf.find("\nstream", at)) != std::string::npos;) {
        std::size_t end = pdf.find("endstream", start);
        kept += pdf.substr(at, start - at);
        at = end == std::string::npos ? pdf.size() : end;
    }
    return kept + pdf.substr(at);
}

bool holdsName(const std::string& text, const std::string& name) {
    for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; ++at) {
        std::size_t after = at + name.size();
        if (after == text.size() ||
            std::string(" \r\n/<>[]()").find(text[after]) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// pdfinfo's "PDF version: 1.5" in tenths.
int declaredVersion(const std::string& pdfPath) {
    SheetRun info = runCommand({PDFINFO, pdfPath});
    std::size_t at = info.output.find("PDF version:");
    if (at == std::string::npos) {
        return 0;
    }
    double version = std::strtod(info.output.c_str() + at + 12, nullptr);
    return static_cast<int>(version * 10 + 0.5);
}

struct VersionCase {
    std::string name;
    std::vector<std::string> arguments; // "@" is the label file; the output is added
};

class Versions : public testing::TestWithParam<VersionCase> {};

TEST_P(Versions, HoldTheDocumentsKeys) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", ONE_LABEL);
    std::vector<std::string> arguments = withLabelFile(GetParam().arguments, dir / "labels.txt");
    arguments.insert(arguments.end(), {"-o", dir / "out.pdf"});
    SheetRun run = runSheet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string objects = withoutStreamData(readFileBytes(dir / "out.pdf"));
    int declared = declaredVersion(dir / "out.pdf");
    ASSERT_GT(declared, 0);
    for (const KeyVersion& key : KEY_VERSIONS) {
        if (holdsName(objects, key.key)) {
            EXPECT_LE(key.version, declared) << key.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Versions,
    testing::Values(VersionCase{"Labels", {"@"}}, VersionCase{"Outlined", {"@", "--outline"}},
                    VersionCase{"ProportionalFont", {"@", "--font", "DejaVu Sans"}},
                    VersionCase{"TestPage", {"--test-page"}}),
    CaseName());

// The word set larger than the rulers' 6 pt.
const PdfWord* positionNumber(const std::vector<PdfWord>& words, int position) {
    for (const PdfWord& word : words) {
        if (word.text == std::to_string(position) && word.yMax - word.yMin > 10) {
            return &word;
        }
    }
    return nullptr;
}

TEST(TestPage, ShowsEveryPositionInItsLabelAndRulersOfAHundredMillimetres) {
    TempDir dir;
    SheetRun run = runSheet({"--test-page", "-o", dir / "test.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(infoOf(dir / "test.pdf").pages, 1);
    std::vector<PdfWord> words = wordsOf(dir / "test.pdf");
    for (int position = 1; position <= 30; ++position) {
        const PdfWord* number = positionNumber(words, position);
        ASSERT_NE(number, nullptr) << position;
        double left = 0.15625 * INCH + (position - 1) % 3 * 2.78125 * INCH;
        double top = 0.5 * INCH + (position - 1) / 3 * INCH;
        double middle = (number->xMin + number->xMax) / 2;
        EXPECT_NEAR(middle, left + 2.625 * INCH / 2, 0.5) << position;
        EXPECT_NEAR((number->yMin + number->yMax) / 2, top + INCH / 2, 1) << position;
    }
    int rulers = 0;
    for (const PdfWord& word : words) {
        rulers += word.text == "mm" ? 1 : 0;
    }
    EXPECT_EQ(rulers, 4);
    // The top ruler: its 0 and its 100 mm centred on its ends.
    const PdfWord* zero = findWord(words, "0");
    const PdfWord* hundred = findWord(words, "100");
    ASSERT_TRUE(zero && hundred);
    EXPECT_NEAR((zero->xMin + zero->xMax) / 2, (8.5 * INCH - 100 * MM) / 2, 0.5);
    EXPECT_LT(hundred->xMin, (8.5 * INCH + 100 * MM) / 2);
    EXPECT_EQ(runSheet({"--test-page", "labels.txt"}).exitCode, 1);
}

// A roll's page is its label: the test page is one test label, with its number and size.
TEST(TestPage, OfARollIsOneLabelWithItsSize) {
    TempDir dir;
    SheetRun run = runSheet({"--template", "Dymo 99010", "--test-page", "-o", dir / "test.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    PdfInfo info = infoOf(dir / "test.pdf");
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 28 * MM, 0.5);
    EXPECT_NEAR(info.height, 89 * MM, 0.5);
    std::vector<PdfWord> words = wordsOf(dir / "test.pdf");
    std::string text;
    for (const PdfWord& word : words) {
        text += (text.empty() ? "" : " ") + word.text;
        EXPECT_GE(word.xMin, 0) << word.text;
        EXPECT_LE(word.xMax, 28 * MM) << word.text;
    }
    EXPECT_EQ(text, "1 28.0 x 89.0 mm"); // no rulers
    const PdfWord* number = positionNumber(words, 1);
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR((number->xMin + number->xMax) / 2, 14 * MM, 0.5);
}

std::string rollLabels() {
    return labelFileOf({{"Name01", "Street01", "City01 ST 12345-6789"},
                        {"Name02", "Street02", "City02 ST 12345-6789"}});
}

// On a roll the address runs along the label, read from bottom to top, at the largest size.
TEST(Turning, ARollsAddressRunsAlongItsLabel) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", rollLabels());
    SheetRun run = runSheet({"--template", "Dymo 99010", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, ""); // nothing clipped
    EXPECT_EQ(infoOf(dir / "labels.pdf").pages, 2);
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    ASSERT_EQ(words.size(), 10u);
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text);
        EXPECT_GT(word.yMax - word.yMin, word.xMax - word.xMin); // runs down the page
        EXPECT_GE(word.xMin, 0);
        EXPECT_LE(word.xMax, 28 * MM);
        EXPECT_GE(word.yMin, 0);
        EXPECT_LE(word.yMax, 89 * MM);
    }
    const PdfWord* name = findWord(words, "Name01");
    const PdfWord* city = findWord(words, "City01");
    const PdfWord* code = findWord(words, "12345-6789");
    ASSERT_TRUE(name && city && code);
    EXPECT_NEAR(city->yMax - city->yMin, 6 * 1233.0 / 2048 * 10, 0.5); // 10 pt
    EXPECT_LT(name->xMin, city->xMin);                                 // the first line on the left
    EXPECT_LT(code->yMax, city->yMin);                                 // read from bottom to top
    EXPECT_EQ(words[5].page, 1);
}

TEST(Turning, NeverAndAlwaysLeaveOneOrientation) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", rollLabels());
    SheetRun never = runSheet({"--template", "Dymo 99010", "--turn", "never", "--no-wrap", "--clip",
                               dir / "labels.txt", "-o", dir / "n.pdf"});
    ASSERT_EQ(never.exitCode, 0) << never.errors;
    EXPECT_NE(never.errors.find("clipped"), std::string::npos);
    std::vector<PdfWord> setUpright = wordsOf(dir / "n.pdf");
    const PdfWord* upright = findWord(setUpright, "Street01");
    ASSERT_NE(upright, nullptr);
    EXPECT_GT(upright->xMax - upright->xMin, upright->yMax - upright->yMin);
    SheetRun always =
        runSheet({"--turn", "always", dir / "labels.txt", "-o", dir / "a.pdf"}); // Avery 5160
    ASSERT_EQ(always.exitCode, 0) << always.errors;
    std::vector<PdfWord> turned = wordsOf(dir / "a.pdf");
    const PdfWord* street = findWord(turned, "Street01");
    ASSERT_NE(street, nullptr);
    EXPECT_GT(street->yMax - street->yMin, street->xMax - street->xMin);
    EXPECT_LE(street->yMax, 0.5 * INCH + INCH); // inside the first label
    SheetRun wrong = runSheet({"--turn", "sideways", dir / "labels.txt", "-o", dir / "w.pdf"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.errors, "tagsmith-sheet: --turn: 'sideways' is not auto, never or always "
                            "(see tagsmith-sheet --help)\n");
}

// Many printers print nothing in the quarter inch along the paper's edges: the rulers stay
// out of it. (The labels of Avery 5160 leave the top and bottom half inch free.)
TEST(TestPage, LeavesTheQuarterInchAboveAndBelowBlank) {
    TempDir dir;
    ASSERT_EQ(runSheet({"--test-page", "-o", dir / "test.pdf"}).exitCode, 0);
    GrayPage page = firstPageOf(dir / "test.pdf", dir / "test");
    ASSERT_EQ(page.width, 612);
    ASSERT_EQ(page.height, 792);
    constexpr long QUARTER_INCH = 18;
    for (long row = 0; row < page.height; ++row) {
        if (row >= QUARTER_INCH && row < page.height - QUARTER_INCH) {
            continue;
        }
        std::string line = page.pixels.substr(static_cast<std::size_t>(row * page.width),
                                              static_cast<std::size_t>(page.width));
        EXPECT_EQ(line.find_first_not_of('\xff'), std::string::npos) << "row " << row;
    }
}

TEST(Scale, StretchesFromTheCornerThenTheOffsetMoves) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", "Street", "Town"},
                                                    {"Kim", "Street", "Town"},
                                                    {"Lee", "Street", "Town"},
                                                    {"Max", "Street", "Town"}}));
    ASSERT_EQ(runSheet({dir / "labels.txt", "-o", dir / "plain.pdf"}).exitCode, 0);
    SheetRun run = runSheet(
        {dir / "labels.txt", "--scale", "1.02,0.98", "--offset", "1mm,-2mm", "-o", dir / "s.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> plain = wordsOf(dir / "plain.pdf");
    std::vector<PdfWord> scaled = wordsOf(dir / "s.pdf");
    for (const char* name : {"Ana", "Lee", "Max"}) {
        const PdfWord* before = findWord(plain, name);
        const PdfWord* after = findWord(scaled, name);
        ASSERT_TRUE(before && after) << name;
        // The text area's corner: the label's corner scaled and offset, then the margin.
        double x = (before->xMin - INCH / 16) * 1.02 + 1 * MM + INCH / 16;
        EXPECT_NEAR(after->xMin, x, 0.01) << name;
    }
    const PdfWord* max = findWord(scaled, "Max");
    ASSERT_NE(max, nullptr);
    EXPECT_GT(max->yMin, 1.5 * INCH * 0.98 - 2 * MM); // the second row, moved up a little
}

// Pure black, never a mix of inks: PostScript sets the text's colour as gray.
TEST(PostScript, SetsTheTextInGrayBlack) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", ONE_LABEL);
    ASSERT_EQ(runSheet({dir / "labels.txt", "-o", dir / "out.ps"}).exitCode, 0);
    std::string postscript = readFileBytes(dir / "out.ps");
    EXPECT_NE(postscript.find("\n0 g\n"), std::string::npos);
    EXPECT_EQ(postscript.find(" rg\n"), std::string::npos);
}

struct TitleCase {
    std::string name;
    std::string fileName;
    std::string title;
};

class Titles : public testing::TestWithParam<TitleCase> {};

TEST_P(Titles, AreTheBaseNameAsOneLineOfText) {
    TempDir dir;
    std::string labels = dir / GetParam().fileName;
    writeFileBytes(labels, ONE_LABEL);
    ASSERT_EQ(runSheet({labels, "-o", dir / "out.pdf"}).exitCode, 0);
    SheetRun info = runCommand({PDFINFO, dir / "out.pdf"});
    EXPECT_NE(info.output.find("Title:           " + GetParam().title + "\n"), std::string::npos)
        << info.output;
    ASSERT_EQ(runSheet({labels, "-o", dir / "out.ps"}).exitCode, 0);
    std::string postscript = readFileBytes(dir / "out.ps");
    EXPECT_NE(postscript.find("%%Title: " + GetParam().title + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Titles,
    testing::Values(TitleCase{"Plain", "labels.txt", "labels.txt"},
                    TitleCase{"NotUtf8", "m\xFCller.txt", "m\xEF\xBF\xBDller.txt"},
                    TitleCase{"LineEnd", "two\nlines.txt", "two\xEF\xBF\xBDlines.txt"}),
    CaseName());

} // namespace
