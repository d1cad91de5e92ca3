// Hostile input to the real program: label files that are not text or have no end, template
// files with counts and lengths out of all reason or nested entities, odd template folders,
// and options hidden in groups. Each is refused with its exit status and one line, and
// nothing is written; what looks hostile but is fine is read.

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string GOOD_LABEL = labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}});

// A label whose name line is `name`, bytes as they stand.
std::string labelNamed(const std::string& name) {
    return labelFileOf({{name, "Street", "City"}});
}

// `count` lines of text with LF alone, all one label to --lenient.
std::string linesOf(std::size_t count, std::size_t length) {
    std::string bytes;
    for (std::size_t line = 0; line < count; ++line) {
        bytes += std::string(length, 'W') + "\n";
    }
    return bytes;
}

// A case's label file is made when the case runs, not when the cases are listed: every
// test process lists them all, and the longest file is megabytes.
using LabelFileBytes = std::string (*)();

struct HostileLabels {
    std::string name;
    std::vector<std::string> options;
    LabelFileBytes bytes;
    std::string message; // after "tagsmith-sheet: FILE: "
};

class HostileLabelFiles : public testing::TestWithParam<HostileLabels> {};

// The program on a label file of `bytes` in `dir`, with `options`, the document to standard
// output.
SheetRun runOnLabelBytes(const TempDir& dir, const std::vector<std::string>& options,
                         LabelFileBytes bytes) {
    writeFileBytes(dir / "labels.txt", bytes());
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {dir / "labels.txt", "-o", "-"});
    return runSheet(arguments);
}

TEST_P(HostileLabelFiles, AreStatusOneNamingTheLineAndNothingIsWritten) {
    TempDir dir;
    SheetRun run = runOnLabelBytes(dir, GetParam().options, GetParam().bytes);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: " + (dir / "labels.txt") + ": " + GetParam().message + "\n");
    EXPECT_EQ(run.output.size(), 0u);
}

const std::string UTF8 = "--encoding=UTF-8";

INSTANTIATE_TEST_SUITE_P(
    Text, HostileLabelFiles,
    testing::Values(
        HostileLabels{"OverLongTwoBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xC0\xAF"); },
                      "line 2 (label 1): byte 0xC0 at column 5 is not text in UTF-8"},
        HostileLabels{"OverLongFourBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xF0\x80\x80\xAF"); },
                      "line 2 (label 1): byte 0xF0 at column 5 is not text in UTF-8"},
        HostileLabels{"Surrogate",
                      {UTF8},
                      [] { return labelNamed("Ana \xED\xA0\x80"); },
                      "line 2 (label 1): byte 0xED at column 5 is not text in UTF-8"},
        HostileLabels{"AboveTheLargestCodePoint",
                      {UTF8},
                      [] { return labelNamed("Ana \xF4\x90\x80\x80"); },
                      "line 2 (label 1): byte 0xF4 at column 5 is not text in UTF-8 (a code "
                      "point above U+10FFFF)"},
        HostileLabels{"FiveBytes",
                      {UTF8},
                      [] { return labelNamed("Ana \xF8\x88\x80\x80\x80"); },
                      "line 2 (label 1): byte 0xF8 at column 5 is not text in UTF-8 (a form of "
                      "five or six bytes)"},
        HostileLabels{
            "SixBytesInTheSecondLabel",
            {UTF8},
            [] { return GOOD_LABEL + labelNamed("Kim \xC3\xA9 \xFC\x84\x80\x80\x80\x80"); },
            "line 8 (label 2): byte 0xFC at column 8 is not text in UTF-8 (a form of "
            "five or six bytes)"},
        HostileLabels{"AboveTheLargestCodePointInUcs4",
                      {"--encoding=UCS-4"},
                      [] { return labelNamed(std::string("\0\0\0A\x7F\xFF\xFF\xFF", 8)); },
                      "line 2 (label 1): byte 0x7F at column 5 is not text in UCS-4 (a form of "
                      "five or six bytes)"},
        HostileLabels{"Utf8MarkReadAsCp437",
                      {},
                      [] { return "\xEF\xBB\xBF" + GOOD_LABEL; },
                      "line 1 (label 1): the file starts with a UTF-8 byte-order mark, but is "
                      "read as CP437 (see --encoding)"},
        HostileLabels{"Gb18030Mark",
                      {"--encoding=GB18030"},
                      [] { return "\x84\x31\x95\x33" + GOOD_LABEL; },
                      "line 1 (label 1): the file starts with a byte-order mark, which is not "
                      "label text"},
        HostileLabels{"MarkOfALenientFile",
                      {"--lenient"},
                      [] {
                          return std::string("\xEF\xBB\xBF"
                                             "Ana\n");
                      },
                      "line 1 (label 1): the file starts with a UTF-8 byte-order mark, but is "
                      "read as CP437 (see --encoding)"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Bounds, HostileLabelFiles,
    testing::Values(
        HostileLabels{"LineOfOneByteTooMany",
                      {},
                      [] { return labelNamed(std::string(65537, 'W')); },
                      "line 2 (label 1): the line is longer than any label can show (more than "
                      "65536 bytes)"},
        HostileLabels{"LineOfTenMegabytes",
                      {},
                      [] { return GOOD_LABEL + labelNamed(std::string(10'000'000, 'W')); },
                      "line 8 (label 2): the line is longer than any label can show (more than "
                      "65536 bytes)"},
        HostileLabels{"LineTooLongOnceUtf8",
                      {},
                      // each a block, three bytes
                      [] { return labelNamed(std::string(30000, '\xDB')); },
                      "line 2 (label 1): the line is longer than any label can show (more than "
                      "65536 bytes as UTF-8)"},
        HostileLabels{"LenientLabelOfTooManyLines",
                      {"--lenient"},
                      [] { return linesOf(100'000, 3); },
                      "line 201 (label 1): the label is longer than any label can show (more "
                      "than 200 lines or 65536 bytes)"},
        HostileLabels{"LenientLabelOfTooManyBytes",
                      {"--lenient"},
                      [] { return linesOf(3, 40000); },
                      "line 2 (label 1): the label is longer than any label can show (more "
                      "than 200 lines or 65536 bytes)"}),
    CaseName());

struct FineLabels {
    std::string name;
    std::vector<std::string> options;
    LabelFileBytes bytes;
};

class FineLabelFiles : public testing::TestWithParam<FineLabels> {};

TEST_P(FineLabelFiles, AreSet) {
    TempDir dir;
    SheetRun run = runOnLabelBytes(dir, GetParam().options, GetParam().bytes);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, 5), "%PDF-");
}

INSTANTIATE_TEST_SUITE_P(
    Text, FineLabelFiles,
    testing::Values(
        FineLabels{"Utf8MarkIsSkipped", {UTF8}, [] { return "\xEF\xBB\xBF" + GOOD_LABEL; }},
        FineLabels{"Utf8MarkOfALenientFile",
                   {UTF8, "--lenient"},
                   [] {
                       return std::string("\xEF\xBB\xBF"
                                          "Ana\n");
                   }},
        // One byte of TSCII is up to four Tamil characters, twelve bytes of UTF-8.
        FineLabels{"TsciiThatExpands",
                   {"--encoding=TSCII"},
                   [] { return labelNamed(std::string(200, '\x82')); }},
        FineLabels{"LineAsLongAsAllowed", {}, [] { return labelNamed(std::string(65536, 'W')); }}),
    CaseName());

// A template file of one sheet, "Test 1", on US Letter: `label` is its label element.
std::string templateFile(const std::string& label) {
    return "<?xml version=\"1.0\"?>\n"
           "<Glabels-templates>\n"
           "  <Template brand=\"Test\" part=\"1\" size=\"US-Letter\" _description=\"Test\">\n" +
           label +
           "  </Template>\n"
           "</Glabels-templates>\n";
}

std::string rectangle(const std::string& width, const std::string& layouts) {
    return "    <Label-rectangle id=\"0\" width=\"" + width + "\" height=\"1in\">\n" + layouts +
           "    </Label-rectangle>\n";
}

std::string layout(const std::string& across, const std::string& down) {
    return "      <Layout nx=\"" + across + "\" ny=\"" + down +
           "\" x0=\"0.2in\" y0=\"0.5in\" dx=\"2.7in\" dy=\"1in\"/>\n";
}

struct HostileTemplate {
    std::string name;
    std::string label;   // the label element of "Test 1"
    std::string problem; // after "FILE: "
};

class HostileTemplates : public testing::TestWithParam<HostileTemplate> {};

TEST_P(HostileTemplates, AreRefusedWhenChosenNamingFileAndLineAndAreNotListed) {
    TempDir dir;
    mkdir((dir / "templates").c_str(), 0755);
    std::string file = dir / "templates/test-templates.xml";
    writeFileBytes(file, templateFile(GetParam().label));
    writeFileBytes(dir / "labels.txt", GOOD_LABEL);
    SheetRun run =
        runSheet({"--templates", dir / "templates", "-t", "Test 1", dir / "labels.txt", "-o", "-"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: Test 1 cannot be used: " + file + ": " +
                              GetParam().problem + "\n");
    EXPECT_EQ(run.output.size(), 0u);
    SheetRun listing = runSheet({"--templates", dir / "templates", "--list-templates"});
    EXPECT_EQ(listing.exitCode, 1);
    EXPECT_EQ(listing.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Counts, HostileTemplates,
    testing::Values(
        HostileTemplate{"PastTheRangeOfAnInt", rectangle("2in", layout("4294967298", "10")),
                        "line 5: attribute nx=\"4294967298\" is not a count from 1 to 1000"},
        HostileTemplate{"WithLetters", rectangle("2in", layout("3abc", "10")),
                        "line 5: attribute nx=\"3abc\" is not a count from 1 to 1000"},
        HostileTemplate{"WithAPoint", rectangle("2in", layout("3", "1.9")),
                        "line 5: attribute ny=\"1.9\" is not a count from 1 to 1000"},
        HostileTemplate{"WithASign", rectangle("2in", layout("+3", "10")),
                        "line 5: attribute nx=\"+3\" is not a count from 1 to 1000"},
        HostileTemplate{"WithABlank", rectangle("2in", layout(" 3", "10")),
                        "line 5: attribute nx=\" 3\" is not a count from 1 to 1000"},
        HostileTemplate{"Zero", rectangle("2in", layout("0", "10")),
                        "line 5: attribute nx=\"0\" is not a count from 1 to 1000"},
        HostileTemplate{"Missing",
                        rectangle("2in", "      <Layout ny=\"2\" x0=\"0\" y0=\"0\" dx=\"1in\" "
                                         "dy=\"1in\"/>\n"),
                        "line 5: attribute nx=\"\" is not a count from 1 to 1000"},
        HostileTemplate{"AHundredThousandEachWay", rectangle("2in", layout("100000", "100000")),
                        "line 5: attribute nx=\"100000\" is not a count from 1 to 1000"},
        HostileTemplate{"AMillionLabels", rectangle("2in", layout("1000", "1000")),
                        "line 5: the sheet has 1000000 labels, more than 10000"},
        HostileTemplate{"TwoGridsTooMany",
                        rectangle("2in", layout("100", "100") + layout("100", "1")),
                        "line 6: the sheet has 10100 labels, more than 10000"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Lengths, HostileTemplates,
    testing::Values(HostileTemplate{"InfiniteInInches", rectangle("1e307in", layout("3", "10")),
                                    "line 4: attribute width=\"1e307in\" is not a length"},
                    HostileTemplate{"Infinite", rectangle("inf", layout("3", "10")),
                                    "line 4: attribute width=\"inf\" is not a length"},
                    HostileTemplate{"NotANumber", rectangle("nan", layout("3", "10")),
                                    "line 4: attribute width=\"nan\" is not a length"}),
    CaseName());

// Entities nested three deep, each referred to eight times by the next: 4 KiB from five
// bytes, and a hundred of them in one attribute.
std::string nestedEntities() {
    std::string file = "<?xml version=\"1.0\"?>\n<!DOCTYPE Glabels-templates [\n"
                       "<!ENTITY e0 \"" +
                       std::string(64, 'x') + "\">\n";
    for (int depth = 1; depth <= 2; ++depth) {
        std::string inner = "&e" + std::to_string(depth - 1) + ";";
        std::string content;
        for (int copy = 0; copy < 8; ++copy) {
            content += inner;
        }
        file += "<!ENTITY e" + std::to_string(depth) + " \"" + content + "\">\n";
    }
    file += "]>\n<Glabels-templates>\n";
    std::string description;
    for (int copy = 0; copy < 100; ++copy) {
        description += "&e2;";
    }
    for (int sheet = 0; sheet < 150; ++sheet) {
        file += "<Template brand=\"Nested\" part=\"" + std::to_string(sheet) +
                "\" size=\"US-Letter\" description=\"" + description + "\">" +
                rectangle("2in", layout("3", "10")) + "</Template>\n";
    }
    return file + "</Glabels-templates>\n";
}

TEST(TemplateText, EntitiesInAttributesAreNeverExpanded) {
    TempDir dir;
    writeFileBytes(dir / "nested-templates.xml", nestedEntities());
    SheetRun run = runSheet({"--templates", dir.path, "--list-templates", "Nested 149 "});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string description;
    for (int copy = 0; copy < 100; ++copy) {
        description += "&e2;";
    }
    EXPECT_NE(run.output.find("Nested 149 "), std::string::npos);
    EXPECT_NE(run.output.find("  " + description + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("xxx"), std::string::npos);
}

TEST(TemplateText, CharacterReferencesAreRead) {
    TempDir dir;
    std::string file = templateFile(rectangle("2in", layout("3", "10")));
    file.replace(file.find("_description=\"Test\""), 19,
                 "_description=\"Tom &amp; Ann &#65;&#x42; &lt;3\"");
    writeFileBytes(dir / "test-templates.xml", file);
    SheetRun run = runSheet({"--templates", dir.path, "--list-templates"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("  Tom & Ann AB <3\n"), std::string::npos) << run.output;
}

TEST(TemplateFiles, OneThatIsNotXmlIsStatusOneNamingFileAndLine) {
    TempDir dir;
    std::string file = dir / "broken-templates.xml";
    writeFileBytes(file, "<?xml version=\"1.0\"?>\n<Glabels-templates>\n<Template\n");
    SheetRun run = runSheet({"--templates", dir.path, "--list-templates"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.errors.rfind("tagsmith-sheet: " + file + ": not a readable XML file: line 4: ", 0), 0u)
        << run.errors;
}

TEST(TemplateFiles, APipeOrAFolderIsNotReadAsOne) {
    TempDir withPipe;
    ASSERT_EQ(mkfifo((withPipe / "pipe-templates.xml").c_str(), 0644), 0);
    TempDir withFolder;
    ASSERT_EQ(mkdir((withFolder / "folder-templates.xml").c_str(), 0755), 0);
    for (const TempDir* dir : {&withPipe, &withFolder}) {
        SheetRun run = runSheet({"--templates", dir->path, "--list-templates"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors.rfind("tagsmith-sheet: " + dir->path + "/", 0), 0u);
        EXPECT_NE(run.errors.find("-templates.xml: is not a regular file\n"), std::string::npos)
            << run.errors;
    }
}

TEST(TemplateFolders, ANameTooLongIsStatusOneWithItsReason) {
    std::string folder = "/tmp/" + std::string(5000, 'a');
    SheetRun run = runSheet({"--templates", folder, "--list-templates"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + folder +
                              ": cannot read the template folder: File name too "
                              "long\n");
}

TEST(TemplateFolders, OneThatCannotBeSearchedIsStatusOneWithItsReason) {
    TempDir dir;
    std::string folder = dir / "shut";
    mkdir(folder.c_str(), 0);
    chmod(dir.path.c_str(), 0755);
    std::vector<std::string> words{"setpriv",        "--reuid=65534",       "--regid=65534",
                                   "--clear-groups", TAGSMITH_SHEET_BINARY, "--templates",
                                   folder,           "--list-templates"};
    if (geteuid() != 0) {
        words.erase(words.begin(), words.begin() + 4);
    }
    SheetRun run = runCommand(words);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + folder +
                              ": cannot read the template folder: Permission denied\n");
}

struct GroupedOption {
    std::string name;
    std::vector<std::string> arguments; // "@" is the label file
    std::string message;
};

class GroupedOptions : public testing::TestWithParam<GroupedOption> {};

TEST_P(GroupedOptions, AreNamedAsTyped) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", GOOD_LABEL);
    SheetRun run = runSheet(withLabelFile(GetParam().arguments, dir / "labels.txt"), dir.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              "tagsmith-sheet: " + GetParam().message + " (see tagsmith-sheet --help)\n");
    EXPECT_FALSE(fileExists(dir / "out.pdf"));
    EXPECT_FALSE(fileExists(dir / "labels.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, GroupedOptions,
    testing::Values(
        GroupedOption{"UnknownFirstInAGroup", {"-xo", "out.pdf", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownAfterTheLabelFile", {"@", "-xo", "out.pdf"}, "-x: unknown option"},
        GroupedOption{
            "UnknownAfterALongOption", {"--outline", "-xo", "out.pdf", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownLastInAGroup", {"-Vx", "@"}, "-x: unknown option"},
        GroupedOption{"UnknownLong", {"--frobnicate=2", "@"}, "--frobnicate=2: unknown option"},
        GroupedOption{
            "ValueToAnOptionWithout", {"--outline=3", "@"}, "--outline=3: unknown option"},
        GroupedOption{"GroupWithoutItsValue", {"@", "-ho"}, "-o: needs a value"},
        GroupedOption{"LongWithoutItsValue", {"@", "--output"}, "--output: needs a value"}),
    CaseName());

} // namespace
