// Hostile template files and folders to the real program: counts and lengths out of all
// reason, nested entities, files that are not XML or not files, folders that cannot be
// read. Each is refused with its exit status and one line, and nothing is written.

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

// Only the counts vary. 3 across and 10 down fit US Letter with labels 2 by 1 inches: 0.2 + 2 *
// 2.7 + 2 = 7.6 of 8.5 inches, and 0.5 + 9 * 1 + 1 = 10.5 of 11. A case with these counts
// therefore fails for its other values alone.
std::string layout(const std::string& across, const std::string& down) {
    return "      <Layout nx=\"" + across + "\" ny=\"" + down +
           "\" x0=\"0.2in\" y0=\"0.5in\" dx=\"2.7in\" dy=\"1in\"/>\n";
}

struct HostileTemplate {
    std::string name;
    std::string label;   // the label element of "Test 1"
    // Compared to the last character, line number included.
    std::string problem; // after "FILE: "
};

// Holds no state; the rows of both suites below go through the one test body.
class HostileTemplates : public testing::TestWithParam<HostileTemplate> {};

TEST_P(HostileTemplates, AreRefusedWhenChosenNamingFileAndLineAndAreNotListed) {
    LabelFolder folder;
    std::string templates = folder.dir / "templates";
    // A folder of its own keeps the label file out of the template folder.
    mkdir(templates.c_str(), 0755);
    std::string file = templates + "/test-templates.xml";
    writeFileBytes(file, templateFile(GetParam().label));
    // "-o -" sends the PDF to standard output, so an empty output shows that not even its
    // beginning was written.
    SheetRun run = runSheet({"--templates", templates, "-t", "Test 1", folder.labels, "-o", "-"});
    EXPECT_EQ(run.exitCode, 1);
    // The whole error text is compared, so a second message would fail the test too.
    EXPECT_EQ(run.errors, "tagsmith-sheet: --template: Test 1 cannot be used: " + file + ": " +
                              GetParam().problem + "\n");
    EXPECT_EQ(run.output.size(), 0u);
    // Asked for no sheet by name, the program still has to report the bad file by its status. The
    // folder has no other template, so the listing must be empty.
    SheetRun listing = runSheet({"--templates", templates, "--list-templates"});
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
    // e0 is 64 bytes, e1 is 8 * 64 = 512 and e2 is 8 * 512 = 4096.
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
    // Expanded, one description would be 100 * 4096 = 409600 bytes, and the 150 sheets together
    // about 61 MB; as written each takes 400 bytes.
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
    // Sheet 149 is the last in the file, since the parts count from 0.
    SheetRun run = runSheet({"--templates", dir.path, "--list-templates", "Nested 149 "});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string description;
    // The references just as the file has them, which is how the listing has to show them.
    for (int copy = 0; copy < 100; ++copy) {
        description += "&e2;";
    }
    EXPECT_NE(run.output.find("Nested 149 "), std::string::npos);
    EXPECT_NE(run.output.find("  " + description + "\n"), std::string::npos) << run.output;
    // A single expanded reference would bring in a run of 64 x's.
    EXPECT_EQ(run.output.find("xxx"), std::string::npos);
}

TEST(TemplateText, CharacterReferencesAreRead) {
    TempDir dir;
    std::string file = templateFile(rectangle("2in", layout("3", "10")));
    // 19 is the length of the text searched for, so the attribute is replaced whole. &#65; is A in
    // decimal and &#x42; is B in hexadecimal.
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
    // rfind at position 0 only matches at the start. The parser's own words after the line number
    // are left out of the comparison.
    EXPECT_EQ(
        run.errors.rfind("tagsmith-sheet: " + file + ": not a readable XML file: line 4: ", 0), 0u)
        << run.errors;
}

TEST(TemplateFiles, APipeOrAFolderIsNotReadAsOne) {
    TempDir withPipe;
    // A plain open of a pipe with no writer would wait for one. A program that did so would be
    // ended by runCommand's alarm, and the status would be -1 instead of 1.
    ASSERT_EQ(mkfifo((withPipe / "pipe-templates.xml").c_str(), 0644), 0);
    TempDir withFolder;
    ASSERT_EQ(mkdir((withFolder / "folder-templates.xml").c_str(), 0755), 0);
    for (const TempDir* dir : {&withPipe, &withFolder}) {
        SheetRun run = runSheet({"--templates", dir->path, "--list-templates"});
        EXPECT_EQ(run.exitCode, 1);
        // The two entries have different names, so the message is checked by its start and its
        // end.
        EXPECT_EQ(run.errors.rfind("tagsmith-sheet: " + dir->path + "/", 0), 0u);
        EXPECT_NE(run.errors.find("-templates.xml: is not a regular file\n"), std::string::npos)
            << run.errors;
    }
}

TEST(TemplateFolders, ANameTooLongIsStatusOneWithItsReason) {
    // Linux allows 255 bytes in a name and 4096 in a path, so the system refuses this one by its
    // length and no folder has to be made.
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
    // Mode 0 shuts out the owner as well, but not root.
    mkdir(folder.c_str(), 0);
    // Other users must be able to pass through the parent, or the refusal would come from there
    // and not from "shut".
    chmod(dir.path.c_str(), 0755);
    // Run as root, the test would get past the folder's mode, so setpriv first drops to user and
    // group 65534 with no further groups.
    std::vector<std::string> words{"setpriv",        "--reuid=65534",       "--regid=65534",
                                   "--clear-groups", TAGSMITH_SHEET_BINARY, "--templates",
                                   folder,           "--list-templates"};
    if (geteuid() != 0) {
        // An ordinary user needs no change and may not make one: the first four words, setpriv and
        // its options, go, and the program's path becomes the first.
        words.erase(words.begin(), words.begin() + 4);
    }
    SheetRun run = runCommand(words);
    // Opened again before the checks, so that whatever they find, the folder is not left shut.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "tagsmith-sheet: " + folder +
                              ": cannot read the template folder: Permission denied\n");
}

} // namespace
