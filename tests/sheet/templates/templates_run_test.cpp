// The template database through the program, no PDF read: sheets that cannot print refused
// with their reason and marked in the listing, same-as chains, a part number alone, the
// listing's filter; and in the installed database the closest names and what is left out.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "own_templates.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"

namespace {

// Runs the sheet program on real template databases and judges it by its exit code, its output and
// its error text. Cases about broken or ambiguous sheets take their templates from a
// TemplateFolder. Runs given no --templates option read the installed database instead. The
// parameterised suites pass each case's input and expected text through GetParam(), and CaseName()
// supplies the names of the cases.
struct Refusal {
    std::string name;
    // What is asked for: a brand with its part, or a part alone as in "P1".
    std::string sheet;
    // The text between the option's prefix and the closing newline. The whole error output is
    // compared, so one extra warning would fail the case.
    std::string message;
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsReasonWhenChosenAndMarkedInTheListing) {
    TemplateFolder folder;
    SheetRun run = folder.run(GetParam().sheet);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: " + GetParam().message + "\n");
    // The refusal has to leave no PDF behind.
    EXPECT_FALSE(fileExists(folder.dir / "out.pdf"));
}

// The first four sheets are found but refused for their layout or their chain. "P1" fails earlier,
// at the lookup, because two brands share that part.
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
    // The filter is in lower case and still has to find the brand "Own".
    SheetRun run = runSheet({"--templates", folder.dir.path, "--list-templates", "own"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Own Overlap"), std::string::npos);
    // The mark follows the description "Test" on the same row. The search stops before the end of
    // the reason, whose full wording the Refused cases check.
    EXPECT_NE(run.output.find("Test [cannot be used: its labels 1 and 2 overlap"),
              std::string::npos);
    // A usable sheet's row has no bracket after its description.
    EXPECT_EQ(run.output.find("Own Good  A4  2 x 2  50.0 x 30.0 mm  Test ["), std::string::npos);
}

TEST(Templates, SameAsChainsAreFollowedToAnyDepthAndAPartAloneServesWhenUnique) {
    TemplateFolder folder;
    // Own Three names Two as its equivalent, so its geometry lies further down the chain. The
    // other two names are one part without its brand, in two spellings of case.
    for (const char* name : {"Own Three", "Unique9", "unique9"}) {
        SheetRun run = folder.run(name);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.errors;
    }
    // With no --templates this reads the installed database, where 5160 has to lead to a single
    // sheet.
    EXPECT_EQ(runSheet({"-t", "5160", folder.labels, "-o", folder.dir / "out.pdf"}).exitCode, 0);
}

struct FilterCase {
    std::string name;
    std::string text;
    // The start of an expected row, accepted anywhere in the output. Its closing blank keeps
    // "Avery 5160 " from matching a longer part number.
    std::string firstLine;
};

class ListingFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ListingFilter, MatchesSizesCountsAndPapers) {
    SheetRun run = runSheet({"--list-templates", GetParam().text});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find(GetParam().firstLine), std::string::npos) << run.output;
}

// The filter is matched against what a row shows and also against what it implies: 30 labels is a
// count, and "66.7x25.4mm" has to match although the row puts blanks around the x.
INSTANTIATE_TEST_SUITE_P(Filters, ListingFilter,
                         testing::Values(FilterCase{"LabelSize", "66.7 x 25.4", "Avery 5160 "},
                                         FilterCase{"LabelSizeWithoutBlanks", "66.7x25.4mm",
                                                    "Avery 5160 "},
                                         FilterCase{"LabelsPerSheet", "30 labels", "Avery 5160 "},
                                         FilterCase{"PaperName", "us letter", "Avery 5160 "},
                                         FilterCase{"Grid", "2 x 7", "Avery L7163 "}),
                         CaseName());

// The installed database: the closest names, and the sheets refused and left out of the
// listing.
TEST(Templates, AnUnknownOneNamesTheClosestMatches) {
    LabelFolder folder;
    SheetRun run = runSheet({"--template", "Avery 5169", folder.labels});
    EXPECT_EQ(run.exitCode, 1);
    // Each suggestion is one digit away from 5169: 7169 in the first, 5159 in the third, the
    // others in the last. Their number and order are checked too.
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: no template 'Avery 5169'; the closest are "
                          "Avery 7169, Avery 5159, Avery 5160, Avery 5161, Avery 5162\n");
}

// A same-as that leads to a sheet of round labels prints on it.
TEST(Templates, ASheetOfRoundLabelsIsTakenThroughItsSameAs) {
    LabelFolder folder;
    SheetRun run = runSheet({"--template", "Avery 3112", folder.labels});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    SheetRun listing = runSheet({"--list-templates", "3112"});
    // Comparing the whole output also proves that no other row matches "3112".
    EXPECT_EQ(listing.output, "Avery 3112  US Letter  4 x 5 round  38.1 x 38.1 mm  Small Round "
                              "Labels (same as Avery 3274.2)\n");
}

// Label printers' rolls and full-page labels: one label a page.
TEST(Templates, TheListingShowsRollsAndFullPagesAsOneAPage) {
    SheetRun dymo = runSheet({"--list-templates", "dymo"});
    EXPECT_EQ(dymo.exitCode, 0) << dymo.errors;
    EXPECT_NE(dymo.output.find("Dymo 99010 "), std::string::npos);
    std::size_t line = dymo.output.find("Dymo 99010 ");
    ASSERT_NE(line, std::string::npos);
    // Cuts out this one row, so that the next check cannot be met by another roll's size. Without
    // a final newline the length is too large, and substr stops at the end of the text.
    std::string row = dymo.output.substr(line, dymo.output.find('\n', line) - line);
    EXPECT_NE(row.find("  Other  1 a page  28.0 x 89.0 mm "), std::string::npos) << row;
    EXPECT_EQ(dymo.output.find("cannot be used"), std::string::npos);
    for (const char* name : {"Brother DK-1201", "Avery 3114", "Ascom ABP-236"}) {
        SheetRun one = runSheet({"--list-templates", name});
        EXPECT_EQ(one.exitCode, 0) << name;
        EXPECT_NE(one.output.find(" 1 a page "), std::string::npos) << name;
        EXPECT_EQ(one.output.find("cannot be used"), std::string::npos) << name;
    }
}

TEST(Templates, TheListingShowsMatchingSheetsWithTheirEquivalents) {
    SheetRun run = runSheet({"--list-templates", "l7163"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Avery L7163  A4  2 x 7  99.1 x 38.1 mm  Mailing labels (same as Avery "
                          "7163)\n");
    SheetRun all = runSheet({"--list-templates"});
    // The leading newline asks for a row that begins with the name, since "same as Avery 5160"
    // inside another row would not do.
    EXPECT_NE(all.output.find("\nAvery 5160 "), std::string::npos);
    EXPECT_NE(all.output.find("\nAvery 3274.2 "), std::string::npos);  // round labels too
    EXPECT_NE(all.output.find("\nAscom ABP-236 "), std::string::npos); // one a page
    // A filter that matches nothing is a failure, not an empty listing with exit code 0.
    SheetRun none = runSheet({"--list-templates", "no such sheet"});
    EXPECT_EQ(none.exitCode, 1);
}

} // namespace
