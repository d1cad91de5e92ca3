// --uppercase: every label in capitals by Unicode's rules, in every script that has them, the
// same whatever locale the environment names (no Turkish dotted capital I from tr_TR).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_words.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

// Checks --uppercase through the PDF's text. Pairs of a word and its expected capitals are joined
// into one label line, the program is run once for each locale, and every capital form must be
// found as a word. A second test starts from CP437 bytes, so that decoding and capitals are
// checked together.
struct Capitals {
    std::string word;
    std::string inCapitals;
};

const std::vector<Capitals> WORDS{
    {"istanbul", "ISTANBUL"},
    {"Stra\xC3\x9F"
     "e",
     "STRASSE"},                                                      // ß is SS
    {"\xC5\x82\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\x93\x44\xC5\xB9"}, // łódź
    {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",
     "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91"},                             // Σοφία
    {"\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D"}, // иван
    {"\xEF\xAC\x81", "FI"},                                                   // the ligature fi
    {"12b", "12B"},
};

TEST(Uppercase, SetsEveryLabelInCapitalsInAnyLocale) {
    for (const char* locale : {"C", "tr_TR.UTF-8", "lt_LT.UTF-8"}) {
        TempDir dir;
        std::string line;
        for (const Capitals& capitals : WORDS) {
            // One space between words keeps them separate words in the PDF, where each is looked
            // up by itself.
            line += (line.empty() ? "" : " ") + capitals.word;
        }
        writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", line, "Town"}}));
        // The locale is set through env, for the program alone, and in both variables. Turkish and
        // Lithuanian have their own case rules for i, so istanbul would show if the environment's
        // language were followed.
        SheetRun run = runCommand({"env", std::string("LC_ALL=") + locale,
                                   std::string("LANG=") + locale, TAGSMITH_SHEET_BINARY,
                                   "--uppercase", "--encoding", "UTF-8", dir / "labels.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
        EXPECT_NE(findWord(words, "ANA"), nullptr) << locale;
        EXPECT_NE(findWord(words, "TOWN"), nullptr) << locale;
        for (const Capitals& capitals : WORDS) {
            EXPECT_NE(findWord(words, capitals.inCapitals), nullptr)
                << capitals.inCapitals << " in " << locale;
        }
    }
}

TEST(Uppercase, ReadsTheLabelFileInItsEncoding) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"M\x81ller",
                                                     "Stra\xE1"
                                                     "e",
                                                     "Town"}})); // CP437
    // With no --encoding the file is read as CP437, where 0x81 is ü and 0xE1 is ß. Capitals made
    // from the raw bytes would miss both, as Ü and SS are found only after decoding.
    SheetRun run = runSheet({"--uppercase", dir / "labels.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<PdfWord> words = wordsOf(dir / "labels.pdf");
    EXPECT_NE(findWord(words, "M\xC3\x9CLLER"), nullptr);
    EXPECT_NE(findWord(words, "STRASSE"), nullptr);
}

} // namespace
