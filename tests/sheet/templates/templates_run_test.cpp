// The template database as loaded: sheets that cannot print refused with their reason and
// marked in the listing, same-as chains, a part number alone, the listing's filter and the
// default inner margin.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

std::string sheet(const std::string& brand, const std::string& part, const std::string& layouts,
                  const std::string& margin = "") {
    return "  <Template brand=\"" + brand + "\" part=\"" + part +
           "\" size=\"A4\" _description=\"Test\">\n"
           "    <Label-rectangle id=\"0\" width=\"50mm\" height=\"30mm\" round=\"0\">\n" +
           margin + layouts + "    </Label-rectangle>\n  </Template>\n";
}

std::string same(const std::string& brand, const std::string& part, const std::string& of) {
    return "  <Template brand=\"" + brand + "\" part=\"" + part + "\" equiv=\"" + of + "\"/>\n";
}

const std::string GRID =
    "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"60mm\" dy=\"40mm\"/>";

const std::string TEMPLATES =
    "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + sheet("Own", "Good", GRID) +
    sheet("Own", "Margin", GRID, "<Markup-margin size=\"3mm\"/>") +
    sheet("Own", "OffPaper",
          "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"170mm\" dy=\"40mm\"/>") +
    sheet("Own", "Overlap",
          "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"40mm\" dy=\"40mm\"/>") +
    sheet("Own", "Twice", GRID + GRID) + same("Own", "One", "Good") + same("Own", "Two", "One") +
    same("Own", "Three", "Two") + same("Own", "LoopA", "LoopB") + same("Own", "LoopB", "LoopA") +
    sheet("Own", "P1", GRID) + sheet("Other", "P1", GRID) + sheet("Other", "Unique9", GRID) +
    "</Glabels-templates>\n";

struct TemplateFolder {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    TemplateFolder() {
        writeFileBytes(dir / "own-templates.xml", TEMPLATES);
        writeFileBytes(labels, labelFileOf({{"Ana", "Street", "Town"}}));
    }
    SheetRun run(const std::string& name) {
        return runSheet({"--templates", dir.path, "-t", name, labels, "-o", dir / "out.pdf"});
    }
};

struct Refusal {
    std::string name;
    std::string sheet;
    std::string message;
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsReasonWhenChosenAndMarkedInTheListing) {
    TemplateFolder folder;
    SheetRun run = folder.run(GetParam().sheet);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: " + GetParam().message + "\n");
    EXPECT_FALSE(fileExists(folder.dir / "out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Refused,
    testing::Values(
        Refusal{"OffPaper", "Own OffPaper",
                "Own OffPaper cannot be used: 2 of its 4 labels lie partly or wholly off the "
                "paper"},
        Refusal{"Overlap", "Own Overlap",
                "Own Overlap cannot be used: its labels 1 and 2 overlap, which would print one "
                "address over another"},
        Refusal{"RepeatedLayout", "Own Twice",
                "Own Twice cannot be used: its layout 2 repeats layout 1, which would print "
                "every label twice"},
        Refusal{"Loop", "Own LoopA",
                "Own LoopA cannot be used: its same-as chain loops: Own LoopA -> Own LoopB -> "
                "Own LoopA"},
        Refusal{"AmbiguousPart", "P1", "'P1' is the part of several sheets: Own P1, Other P1"}),
    CaseName());

TEST(Templates, TheListingMarksWhatCannotBeUsed) {
    TemplateFolder folder;
    SheetRun run = runSheet({"--templates", folder.dir.path, "--list-templates", "own"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Own Overlap"), std::string::npos);
    EXPECT_NE(run.output.find("Test [cannot be used: its labels 1 and 2 overlap"),
              std::string::npos);
    EXPECT_EQ(run.output.find("Own Good  A4  2 x 2  50.0 x 30.0 mm  Test ["), std::string::npos);
}

TEST(Templates, SameAsChainsAreFollowedToAnyDepthAndAPartAloneServesWhenUnique) {
    TemplateFolder folder;
    for (const char* name : {"Own Three", "Unique9", "unique9"}) {
        SheetRun run = folder.run(name);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.errors;
    }
    EXPECT_EQ(runSheet({"-t", "5160", folder.labels, "-o", folder.dir / "out.pdf"}).exitCode, 0);
}

struct FilterCase {
    std::string name;
    std::string text;
    std::string firstLine;
};

class ListingFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ListingFilter, MatchesSizesCountsAndPapers) {
    SheetRun run = runSheet({"--list-templates", GetParam().text});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find(GetParam().firstLine), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Filters, ListingFilter,
                         testing::Values(FilterCase{"LabelSize", "66.7 x 25.4", "Avery 5160 "},
                                         FilterCase{"LabelSizeWithoutBlanks", "66.7x25.4mm",
                                                    "Avery 5160 "},
                                         FilterCase{"LabelsPerSheet", "30 labels", "Avery 5160 "},
                                         FilterCase{"PaperName", "us letter", "Avery 5160 "},
                                         FilterCase{"Grid", "2 x 7", "Avery L7163 "}),
                         CaseName());

TEST(Templates, ALabelWithoutMarginGetsASixteenthOfAnInch) {
    TemplateFolder folder;
    ASSERT_EQ(folder.run("Own Good").exitCode, 0);
    std::vector<PdfWord> words = wordsOf(folder.dir / "out.pdf");
    const PdfWord* ana = findWord(words, "Ana");
    ASSERT_NE(ana, nullptr);
    EXPECT_NEAR(ana->xMin, 10 * 72 / 25.4 + 4.5, 0.01);
    ASSERT_EQ(folder.run("Own Margin").exitCode, 0);
    words = wordsOf(folder.dir / "out.pdf");
    ana = findWord(words, "Ana");
    ASSERT_NE(ana, nullptr);
    EXPECT_NEAR(ana->xMin, 13 * 72 / 25.4, 0.01);
    SheetRun run = runSheet({"--templates", folder.dir.path, "-t", "Own Margin", "--margin", "2mm",
                             folder.labels, "-o", folder.dir / "out.pdf"});
    ASSERT_EQ(run.exitCode, 0);
    words = wordsOf(folder.dir / "out.pdf");
    ana = findWord(words, "Ana");
    ASSERT_NE(ana, nullptr);
    EXPECT_NEAR(ana->xMin, 12 * 72 / 25.4, 0.01);
}

// The installed database: the closest names, an equivalent, the sheets refused and left out
// of the listing.
TEST(Templates, AnUnknownOneNamesTheClosestMatches) {
    LabelFolder folder;
    SheetRun run = runSheet({"--template", "Avery 5169", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: no template 'Avery 5169'; the closest are "
                          "Avery 7169, Avery 5159, Avery 5160, Avery 5161, Avery 5162\n");
}

TEST(Templates, AnEquivalentTakesTheSheetItNames) {
    LabelFolder folder;
    ASSERT_EQ(runSheet({"--template", "avery 8160", folder.labels}).exitCode, 0);
    PdfInfo info = infoOf(folder.dir / "labels.pdf");
    EXPECT_EQ(info.width, 612);
    std::vector<PdfWord> words = wordsOf(folder.dir / "labels.pdf");
    const PdfWord* word = findWord(words, "Ana");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->xMin, 0.15625 * 72 + 0.0625 * 72, 1); // Avery 5160's first label
}

TEST(Templates, ASheetOfRoundOrSingleLabelsIsRefused) {
    LabelFolder folder;
    for (const char* name : {"Avery 3274.2", "Ascom ABP-236"}) {
        SheetRun run = runSheet({"--template", name, folder.labels});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, std::string("tagsmith-sheet: --template: ") + name +
                                  " is not a sheet of several rectangular labels; see "
                                  "--list-templates\n");
    }
}

TEST(Templates, TheListingShowsMatchingSheetsWithTheirEquivalents) {
    SheetRun run = runSheet({"--list-templates", "l7163"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Avery L7163  A4  2 x 7  99.1 x 38.1 mm  Mailing labels (same as Avery "
                          "7163)\n");
    SheetRun all = runSheet({"--list-templates"});
    EXPECT_NE(all.output.find("\nAvery 5160 "), std::string::npos);
    EXPECT_EQ(all.output.find("3274.2"), std::string::npos);         // round labels are left out
    EXPECT_EQ(all.output.find("Ascom ABP-236 "), std::string::npos); // so are single ones
    SheetRun none = runSheet({"--list-templates", "no such sheet"});
    EXPECT_EQ(none.exitCode, 1);
}

} // namespace
