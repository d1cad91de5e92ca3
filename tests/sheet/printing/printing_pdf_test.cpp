// Printing through a print server of the test's own: the printed PDF is the direct one, its
// page size and every word where the direct PDF has it, on a sheet of the queue's other
// paper, on a roll of a custom size, and on a page wider than tall.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "print_server.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"

namespace {

// pdftotext gives thousandths of a point, and the PPD's papers are rounded to hundredths.
constexpr double SAME_PLACE = 0.01;

// Enough labels for a full sheet of 5160 and several pages of a roll.
std::string sheetOfLabels() {
    std::vector<std::vector<std::string>> labels;
    for (int number = 1; number <= 32; ++number) {
        std::string n = std::to_string(number);
        labels.push_back({"Name" + n + " Berg", n + " Elm Street", "Town" + n + " MA"});
    }
    return labelFileOf(labels);
}

// Every word of `printed` where `direct` has it, page by page, and the same page size.
void expectSamePages(const std::string& direct, const std::string& printed) {
    PdfInfo drawn = infoOf(direct);
    PdfInfo got = infoOf(printed);
    EXPECT_EQ(got.pages, drawn.pages);
    EXPECT_NEAR(got.width, drawn.width, SAME_PLACE);
    EXPECT_NEAR(got.height, drawn.height, SAME_PLACE);
    std::vector<PdfWord> expected = wordsOf(direct);
    std::vector<PdfWord> words = wordsOf(printed);
    ASSERT_EQ(words.size(), expected.size());
    ASSERT_FALSE(words.empty());
    for (std::size_t index = 0; index < words.size(); ++index) {
        const PdfWord& want = expected[index];
        const PdfWord& word = words[index];
        ASSERT_EQ(word.text, want.text);
        EXPECT_EQ(word.page, want.page) << want.text;
        EXPECT_NEAR(word.xMin, want.xMin, SAME_PLACE) << want.text;
        EXPECT_NEAR(word.yMin, want.yMin, SAME_PLACE) << want.text;
        EXPECT_NEAR(word.xMax, want.xMax, SAME_PLACE) << want.text;
        EXPECT_NEAR(word.yMax, want.yMax, SAME_PLACE) << want.text;
    }
}

struct PrintCase {
    std::string name;
    std::string sheet;
    std::string queuePaper; // the queue's default paper
    std::string pageSize;   // what the job asks for
};

class PrintedSheets : public NeedsPrintServer<testing::TestWithParam<PrintCase>> {};

TEST_P(PrintedSheets, ArePrintedWhereTheDirectPdfHasEveryWord) {
    const PrintCase& row = GetParam();
    PrintServer server;
    server.addQueue("labels", plainPpd(row.queuePaper));
    writeFileBytes(server.dir / "labels.txt", sheetOfLabels());
    std::string direct = server.dir / "direct.pdf";
    ASSERT_EQ(server.runSheet({"-t", row.sheet, "labels.txt", "-o", direct}).exitCode, 0);

    SheetRun printed = server.runSheet({"-t", row.sheet, "labels.txt", "--printer", "labels"});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors;
    int job = jobNumberOf(printed.errors);
    EXPECT_EQ(printed.errors,
              "tagsmith-sheet: labels: took the document as job " + std::to_string(job) + "\n");
    EXPECT_EQ(server.jobEnd(job), "completed");
    std::string arguments = server.jobArguments(job);
    EXPECT_NE(arguments.find("argv[3]=\"labels.txt\""), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("PageSize=" + row.pageSize + " "), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("print-scaling=none"), std::string::npos) << arguments;
    EXPECT_FALSE(fileExists(server.dir / "labels.pdf"));
    expectSamePages(direct, server.printedPath("labels"));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrintedSheets,
    testing::Values(PrintCase{"Avery5160OnAnA4Queue", "Avery 5160", "A4", "Letter"},
                    PrintCase{"AveryL7163OnALetterQueue", "Avery L7163", "Letter", "A4"},
                    PrintCase{"Dymo99010RollOnALetterQueue", "Dymo 99010", "Letter",
                              "Custom.28.000x89.000mm"}),
    CaseName());

using Printing = NeedsPrintServer<>;

// With -o FILE as well, the file is written as without printing.
TEST_F(Printing, WithAnOutputFileWritesItToo) {
    PrintServer server;
    server.addQueue("labels", plainPpd("A4"));
    writeFileBytes(server.dir / "labels.txt", sheetOfLabels());
    SheetRun printed = server.runSheet({"labels.txt", "--printer", "labels", "-o", "kept.pdf"});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors;
    EXPECT_EQ(server.jobEnd(jobNumberOf(printed.errors)), "completed");
    expectSamePages(server.dir / "kept.pdf", server.printedPath("labels"));
}

// A page wider than tall is printed so, on paper of its own size, never turned to the
// queue's portrait paper.
TEST_F(Printing, KeepsAWidePageAsDrawn) {
    PrintServer server;
    server.addQueue("labels", plainPpd("Letter"));
    writeFileBytes(server.dir / "wide.xml",
                   "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
                   "  <Template brand=\"Own\" part=\"Wide\" size=\"Other\" width=\"89mm\" "
                   "height=\"28mm\" _description=\"Test\">\n"
                   "    <Label-rectangle id=\"0\" width=\"89mm\" height=\"28mm\" round=\"0\">\n"
                   "      <Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\" dx=\"89mm\" dy=\"28mm\"/>\n"
                   "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n");
    writeFileBytes(server.dir / "labels.txt", sheetOfLabels());
    std::vector<std::string> wide{"--templates", server.dir.path, "-t", "Own Wide", "labels.txt"};
    std::vector<std::string> direct = wide;
    direct.insert(direct.end(), {"-o", "direct.pdf"});
    ASSERT_EQ(server.runSheet(direct).exitCode, 0);
    std::vector<std::string> printing = wide;
    printing.insert(printing.end(), {"--printer", "labels"});
    SheetRun printed = server.runSheet(printing);
    ASSERT_EQ(printed.exitCode, 0) << printed.errors;
    int job = jobNumberOf(printed.errors);
    EXPECT_EQ(server.jobEnd(job), "completed");
    EXPECT_NE(server.jobArguments(job).find("PageSize=Custom.89.000x28.000mm "), std::string::npos);
    EXPECT_NE(server.jobArguments(job).find("orientation-requested=3"), std::string::npos);
    PdfInfo info = infoOf(server.printedPath("labels"));
    EXPECT_GT(info.width, info.height);
    expectSamePages(server.dir / "direct.pdf", server.printedPath("labels"));
}

} // namespace
