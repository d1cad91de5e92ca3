// Templates read back from the PDF: an equivalent printed on the sheet it names, and the
// inner margin, the template's own, the default of a sixteenth of an inch, or --margin.

#include <vector>

#include <gtest/gtest.h>

#include "own_templates.hpp"
#include "pdf_words.hpp"
#include "sheet_run.hpp"

namespace {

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

} // namespace
