// The label file as read by the program, its text read back from the PDF: layout faults
// named by line and label and read all the same with --lenient, and the code pages.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

// Checks the program from label file to finished PDF, in two groups of cases. A layout fault is
// run twice on the same bytes: strictly, where the exact message and the absence of a PDF are
// checked, then with --lenient, where the words must turn up in the PDF. The encoding cases write
// one name as raw bytes, run with the options that say how to read them, and look for the name as
// UTF-8 in the PDF's text.
struct LayoutFault {
    std::string name;
    std::string bytes;
    std::string message; // after "tagsmith-sheet: FILE: "
};

const std::string GOOD = "\r\nAna Berg\r\n12 Elm Street\r\nGreenfield MA  01301\r\n\r\n\r\n";

class BrokenLayout : public testing::TestWithParam<LayoutFault> {};

TEST_P(BrokenLayout, IsAnErrorNamingLineAndLabelAndLenientReadsIt) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", GetParam().bytes);
    SheetRun strict = runSheet({dir / "labels.txt"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.errors,
              "tagsmith-sheet: " + (dir / "labels.txt") + ": " + GetParam().message + "\n");
    // This also matters for the second run: with no PDF left by the strict one, the words found
    // below can only come from the lenient run.
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));

    SheetRun lenient = runSheet({"--lenient", dir / "labels.txt"});
    ASSERT_EQ(lenient.exitCode, 0) << lenient.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    EXPECT_NE(findWord(words, "Ana"), nullptr);
    EXPECT_NE(findWord(words, "Kim"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLayout,
    testing::Values(
        LayoutFault{"FieldHeldLineEnd",
                    GOOD + "\r\nKim\r\nLee\r\n1 Main St\r\nTown  99999\r\n\r\n\r\n",
                    "line 11 (label 2): this line of the label should be empty: a field of the "
                    "label file holds a line end (--lenient reads files in other layouts)"},
        LayoutFault{"FieldHeldCarriageReturn",
                    GOOD + "\r\nKim\rLee\r\n1 Main St\r\nTown\r\n\r\n\r\n",
                    "line 8 (label 2): the line ends in CR alone, not CR LF (--lenient reads files "
                    "in other layouts)"},
        LayoutFault{"CutShort", GOOD + "\r\nKim Lee\r\n1 Main St\r\n",
                    "line 9 (label 2): the file ends inside this label: it is cut short (--lenient "
                    "reads files in other layouts)"},
        LayoutFault{"CutInsideLine", GOOD + "\r\nKim Lee\r\n1 Ma",
                    "line 9 (label 2): the last line has no line end: the file is cut short "
                    "(--lenient reads files in other layouts)"},
        LayoutFault{"LineFeedsOnly", "\nAna Berg\n12 Elm Street\nGreenfield\n\n\n\nKim\nx\ny\n\n\n",
                    "line 1 (label 1): the line ends in LF alone, not CR LF (--lenient reads files "
                    "in other layouts)"}),
    CaseName());

struct EncodingCase {
    std::string name;
    std::vector<std::string> options;
    std::string bytes; // a name in the encoding
    std::string shown; // as pdftotext gives it, UTF-8
};

class Encodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, TextAppearsInThePdf) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{GetParam().bytes, "Street", "City"}}));
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(dir / "labels.txt");
    SheetRun run = runSheet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(findWord(wordsOf(dir / "labels.pdf"), GetParam().shown), nullptr);
}

// The same ü is 0x81 in CP437, 0xFC in ISO-8859-1 and the pair 0xC3 0xBC in UTF-8, so a wrong
// decoder cannot give the expected word. The literal after \xE1 is split because the e that
// follows would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    CodePages, Encodings,
    testing::Values(EncodingCase{"Cp437ByDefault", {}, "M\x81ller", "Müller"},
                    EncodingCase{"Cp437BoxAndSharpS",
                                 {"-e", "cp437"},
                                 "Stra\xE1"
                                 "e",
                                 "Straße"},
                    EncodingCase{"Latin1", {"--encoding", "ISO-8859-1"}, "M\xFCller", "Müller"},
                    EncodingCase{"Utf8", {"--encoding", "UTF-8"}, "M\xC3\xBCller", "Müller"}),
    CaseName());

} // namespace
