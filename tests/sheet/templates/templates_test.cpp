// The template database's functions on their own, no program: a folder of one's own read
// as the database, each sheet's geometry, same-as chains, the checks that refuse a sheet
// with their reasons, and the lookup by name, by part and by what the listing shows.

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "own_templates.hpp"
#include "sheet/templates/templates.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

// Checks the template library by calling it directly. OwnDatabase writes XML files to a temporary
// folder and loads them; the lookups then pick sheets, geometryOf turns a sheet's grids into label
// rectangles, and problemOf gives the reason a sheet is refused. Two tests fill in a SheetTemplate
// by hand instead, to try the order of labels without any file. Geometry is in points, so this
// factor turns millimetres into points: 25.4 mm give 72.
constexpr double MM = 72.0 / 25.4;
// In points, enough for floating-point rounding alone. An offset of 0.05 mm, about 0.14 pt, is far
// outside it.
constexpr double EXACT = 1e-9;

// Templates refer to a paper by its id, while a sheet's paperName is the _name. The second paper
// has different texts for the two, so that a mix-up shows.
const char* PAPER_SIZES = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" width="210mm" height="297mm"/>
  <Paper-size id="Half" _name="Half Letter" width="5.5in" height="8.5in"/>
</Glabels-paper-sizes>
)";

// Beside ownTemplates(): a paper of the folder's own, lengths in inches and bare points, a
// paper given by its size alone, two grids on one sheet, an equivalent with its own
// description, labels a fraction of a millimetre past the paper and more than that, rows
// that overlap by a fraction of a point and by more than a millimetre, and sheets that
// cannot take the labels.
const char* MORE_TEMPLATES = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="More" part="Half" size="Half" _description="Half sheet">
    <Label-rectangle id="0" width="2in" height="1in" round="0.1in">
      <Markup-margin size="4pt"/>
      <Layout nx="2" ny="3" x0="0.25in" y0="0.5in" dx="2.5in" dy="1.25in"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Like" equiv="Half" _description="Its own"/>
  <Template brand="More" part="Custom" size="Other" width="100" height="200" description="Two grids">
    <Label-rectangle id="0" width="40" height="50">
      <Layout nx="1" ny="2" x0="5" y0="10" dx="0" dy="60"/>
      <Layout nx="1" ny="2" x0="50" y0="40" dx="0" dy="60"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Overhang" size="A4" _description="Rounded up">
    <Label-rectangle id="0" width="70.05mm" height="30mm">
      <Layout nx="3" ny="1" x0="0" y0="0" dx="70.05mm" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Beyond" size="A4" _description="Too wide">
    <Label-rectangle id="0" width="70.5mm" height="30mm">
      <Layout nx="3" ny="1" x0="0" y0="0" dx="70.5mm" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Round" size="A4" _description="Round">
    <Label-round id="0" radius="20mm">
      <Layout nx="2" ny="2" x0="10mm" y0="10mm" dx="50mm" dy="50mm"/>
    </Label-round>
  </Template>
  <Template brand="More" part="Single" size="A4" _description="One label">
    <Label-rectangle id="0" width="50mm" height="30mm">
      <Layout nx="1" ny="1" x0="10mm" y0="10mm" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="BadCount" size="A4" _description="Bad count">
    <Label-rectangle id="0" width="50mm" height="30mm">
      <Layout nx="3abc" ny="1" x0="10mm" y0="10mm" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="ButtCut" size="A4" _description="Rows a rounding apart">
    <Label-rectangle id="0" width="180.2" height="132.6">
      <Layout nx="3" ny="6" x0="21" y0="23" dx="186.9" dy="132.5"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Millimetre" size="A4" _description="Rows a millimetre over">
    <Label-rectangle id="0" width="20mm" height="24mm">
      <Layout nx="6" ny="10" x0="30mm" y0="15mm" dx="26mm" dy="23mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="More" part="Overlapped" size="A4" _description="Rows over each other">
    <Label-rectangle id="0" width="180" height="130">
      <Layout nx="3" ny="6" x0="21" y0="23" dx="186" dy="127"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// A folder holding the paper sizes, ownTemplates() and MORE_TEMPLATES, read as a database.
struct OwnDatabase {
    // Declared before moreFile, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    TempDir dir;
    // Kept because the problem reported for More BadCount begins with this path.
    std::string moreFile = dir / "more-templates.xml";
    TemplateDatabase database;
    // All three files have to be on disk before loadTemplates reads the folder, as the templates
    // name their papers by the ids in paper-sizes.xml.
    OwnDatabase() {
        writeFileBytes(dir / "paper-sizes.xml", PAPER_SIZES);
        writeFileBytes(dir / "own-templates.xml", ownTemplates());
        writeFileBytes(moreFile, MORE_TEMPLATES);
        database = loadTemplates(dir.path);
    }
    // Takes the full name, brand and part. A missing sheet throws, so the test fails with that
    // name instead of reading through a null pointer. Use the reference only while this
    // OwnDatabase exists.
    const SheetTemplate& sheet(const std::string& name) const {
        const SheetTemplate* found = findTemplate(database, name);
        if (found == nullptr) {
            throw std::runtime_error("no sheet " + name);
        }
        return *found;
    }
};

// Keeps the order of the sheets, so comparing the result checks their order as well as which ones
// were found. The pointers must not be null.
std::vector<std::string> namesOf(const std::vector<const SheetTemplate*>& sheets) {
    std::vector<std::string> names;
    for (const SheetTemplate* sheet : sheets) {
        names.push_back(templateName(*sheet));
    }
    return names;
}

// A label's top-left corner in points, with y growing down the page.
struct Corner {
    double x;
    double y;
};

// One sheet and the geometry expected of it, in points. A single label size is enough, since a
// sheet's grids share it.
struct GeometryCase {
    std::string sheet;
    double pageWidth;
    double pageHeight;
    double labelWidth;
    double labelHeight;
    std::vector<Corner> corners; // of every label, in reading order
    // DEFAULT_MARGIN where the template gives no margin of its own.
    double margin;
    double cornerRadius;
};

// The corners of the sheets' labels: Own Good's grid, More Half's in inches, and More
// Custom's two grids read row by row.
const std::vector<Corner> OWN_GRID{
    {10 * MM, 10 * MM}, {70 * MM, 10 * MM}, {10 * MM, 50 * MM}, {70 * MM, 50 * MM}};
// Worked from the file's inches: the first corner is 0.25 x 72 = 18 and 0.5 x 72 = 36. The columns
// are 2.5 in or 180 pt apart, giving 198, and the rows 1.25 in or 90 pt apart, giving 126 and 216.
const std::vector<Corner> HALF_GRID{{18, 36},   {198, 36}, {18, 126},
                                    {198, 126}, {18, 216}, {198, 216}};
// The first grid has its tops at 10 and 70, the second at 40 and 100. Read by height they
// alternate, so the labels of one grid do not stay together.
const std::vector<Corner> CUSTOM_GRIDS{{5, 10}, {50, 40}, {5, 70}, {50, 100}};

TEST(TemplateDatabase, EachSheetHasTheGeometryItsFileGives) {
    OwnDatabase own;
    // Own Three and More Like give no geometry themselves and have to equal the sheets they lead
    // to. More Like takes over even the 4 pt margin and the corner radius of 0.1 in, which is 7.2
    // pt.
    const GeometryCase cases[] = {
        {"Own Good", 210 * MM, 297 * MM, 50 * MM, 30 * MM, OWN_GRID, DEFAULT_MARGIN, 0},
        {"Own Margin", 210 * MM, 297 * MM, 50 * MM, 30 * MM, OWN_GRID, 3 * MM, 0},
        {"Own Three", 210 * MM, 297 * MM, 50 * MM, 30 * MM, OWN_GRID, DEFAULT_MARGIN, 0},
        {"More Half", 396, 612, 144, 72, HALF_GRID, 4, 7.2},
        {"More Like", 396, 612, 144, 72, HALF_GRID, 4, 7.2},
        {"More Custom", 100, 200, 40, 50, CUSTOM_GRIDS, DEFAULT_MARGIN, 0},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.sheet);
        SheetGeometry geometry = geometryOf(own.sheet(c.sheet));
        EXPECT_NEAR(geometry.pageWidth, c.pageWidth, EXACT);
        EXPECT_NEAR(geometry.pageHeight, c.pageHeight, EXACT);
        EXPECT_NEAR(geometry.markupMargin, c.margin, EXACT);
        EXPECT_NEAR(geometry.cornerRadius, c.cornerRadius, EXACT);
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(geometry.labels.size(), c.corners.size());
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            SCOPED_TRACE("label " + std::to_string(i + 1));
            EXPECT_NEAR(geometry.labels[i].x, c.corners[i].x, EXACT);
            EXPECT_NEAR(geometry.labels[i].y, c.corners[i].y, EXACT);
            EXPECT_NEAR(geometry.labels[i].width, c.labelWidth, EXACT);
            EXPECT_NEAR(geometry.labels[i].height, c.labelHeight, EXACT);
        }
    }
}

// JAC F-32102's right-hand group lies 0.05 mm higher than its left: still one row, read
// from the left.
TEST(TemplateDatabase, GridsWhoseTopsARoundingApartAreReadAsOneRow) {
    SheetTemplate sheet;
    sheet.shape = LabelShape::rectangle;
    sheet.paperWidth = 323 * MM;
    sheet.paperHeight = 222.25 * MM;
    sheet.labelWidth = 32 * MM;
    sheet.labelHeight = 102 * MM;
    // Each grid gives its columns and rows, its first corner, and the steps across and down.
    // Sorting strictly by y would put the right-hand group, at 10.4 mm, before the left one at
    // 10.45 mm.
    sheet.grids = {LabelGrid{2, 2, 2.5 * MM, 10.45 * MM, 37 * MM, 107 * MM},
                   LabelGrid{2, 2, 164 * MM, 10.4 * MM, 37 * MM, 107 * MM}};
    SheetGeometry geometry = geometryOf(sheet);
    // The left group's columns are at 2.5 and 2.5 + 37 = 39.5, the right group's at 164 and 164 +
    // 37 = 201. Both rows run through all four before the next begins.
    const double across[] = {2.5, 39.5, 164, 201, 2.5, 39.5, 164, 201};
    ASSERT_EQ(geometry.labels.size(), std::size(across));
    for (std::size_t i = 0; i < std::size(across); ++i) {
        SCOPED_TRACE("label " + std::to_string(i + 1));
        EXPECT_NEAR(geometry.labels[i].x, across[i] * MM, EXACT);
        // The first four labels are the upper row, and the lower one is 107 mm further down, at
        // 117.4. In each row the first two belong to the left group and keep their extra 0.05 mm:
        // being read as one row must not move a label.
        EXPECT_NEAR(geometry.labels[i].y, (i < 4 ? 10.4 : 117.4) * MM + (i % 4 < 2 ? 0.05 : 0) * MM,
                    EXACT);
    }
}

TEST(TemplateDatabase, AnEquivalentTakesTheSheetAtTheEndOfItsChainAndKeepsItsNames) {
    OwnDatabase own;
    const SheetTemplate& three = own.sheet("Own Three");
    EXPECT_EQ(three.part, "Three");
    // The next link of the chain, not the sheet at its end.
    EXPECT_EQ(three.equivalentOf, "Two");
    EXPECT_EQ(three.description, "Test"); // none of its own: the sheet's
    EXPECT_EQ(three.paperName, "A4");
    // The file that holds the equivalent's own entry, as a full path.
    EXPECT_EQ(three.sourceFile, own.dir / "own-templates.xml");
    EXPECT_EQ(three.problem, "");
    const SheetTemplate& like = own.sheet("More Like");
    EXPECT_EQ(like.part, "Like");
    EXPECT_EQ(like.equivalentOf, "Half");
    EXPECT_EQ(like.description, "Its own");
    // The paper's _name, taken from the sheet More Like leads to. The id would be "Half".
    EXPECT_EQ(like.paperName, "Half Letter");
    // This paper is in no list of sizes: the template gives its width and height itself, and
    // "Other" stays as its name.
    EXPECT_EQ(own.sheet("More Custom").paperName, "Other");
}

struct CheckCase {
    std::string sheet;
    // What isPrintableSheet returns, which is not the whole verdict. It is true even for sheets
    // whose labels overlap or leave the paper, and false for the looping chains and the unreadable
    // count. A sheet can be used only when problemOf is empty too.
    bool printable;
    std::string problem; // "@" is the file of MORE_TEMPLATES
};

// Both functions are checked on every sheet, because a refusal for misplaced labels and one for an
// entry that gives no layout differ in the first and agree in the second.
TEST(TemplateChecks, EachRefusalNamesItsReason) {
    OwnDatabase own;
    // The pairs sit on either side of a tolerance. Overhang's three labels take 3 x 70.05 = 210.15
    // mm of a 210 mm paper and pass; Beyond's take 211.5 mm, so its third label is refused.
    // Millimetre's rows overlap by 24 - 23 = 1 mm and pass; Overlapped's by 130 - 127 = 3 pt,
    // about 1.06 mm, and are refused. With three labels to a row, the one under label 1 is label
    // 4. BadCount's message counts lines within MORE_TEMPLATES, so adding lines above that layout
    // changes the expected 38.
    const CheckCase cases[] = {
        {"Own Good", true, ""},
        {"Own Three", true, ""},
        {"More Custom", true, ""},
        {"More Overhang", true, ""}, // a rounding past the paper's edge
        {"More Beyond", true, "1 of its 3 labels lie partly or wholly off the paper"},
        {"Own OffPaper", true, "2 of its 4 labels lie partly or wholly off the paper"},
        {"Own OffSingle", true, "its one label lies partly or wholly off the paper"},
        {"Own Overlap", true,
         "its labels 1 and 2 overlap, which would print one address over another"},
        {"Own Twice", true, "its layout 2 repeats layout 1, which would print every label twice"},
        {"Own LoopA", false, "its same-as chain loops: Own LoopA -> Own LoopB -> Own LoopA"},
        {"Own LoopB", false, "its same-as chain loops: Own LoopB -> Own LoopA -> Own LoopB"},
        {"More BadCount", false, "@: line 38: attribute nx=\"3abc\" is not a count from 1 to 1000"},
        {"More Round", true, ""},
        {"More Single", true, ""},     // one label a page
        {"More ButtCut", true, ""},    // rows 0.1 pt shorter than the label: touching
        {"More Millimetre", true, ""}, // at most a millimetre over each other: touching
        {"More Overlapped", true,
         "its labels 1 and 4 overlap, which would print one address over another"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.sheet);
        const SheetTemplate& sheet = own.sheet(c.sheet);
        EXPECT_EQ(isPrintableSheet(sheet), c.printable);
        std::string problem = c.problem;
        // The folder's path is known only while the test runs, so the table holds a mark that is
        // replaced here by the real file name.
        if (problem.starts_with("@")) {
            problem.replace(0, 1, own.moreFile);
        }
        EXPECT_EQ(problemOf(sheet), problem);
    }
}

// Lookup by name is strict and finds one sheet or none, lookup by part can find several, the
// closest names are suggestions, and matchingSheets searches what a listing would show. The last
// still returns sheets refused for where their labels lie, such as More Beyond, but not More
// BadCount, whose layout could not be read.
TEST(TemplateLookup, ByNameByPartByTheClosestAndByWhatTheListingShows) {
    OwnDatabase own;
    // Case is ignored, blanks at the ends are dropped, and a run of blanks or tabs counts as one.
    for (const char* name : {"own good", "  OWN \t Good ", "Own Good"}) {
        const SheetTemplate* found = findTemplate(own.database, name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(templateName(*found), "Own Good");
    }
    // Nothing is guessed here: a missing letter, a missing blank between brand and part, a part
    // alone and an empty name all give null.
    for (const char* name : {"Own Goo", "OwnGood", "Good", ""}) {
        EXPECT_EQ(findTemplate(own.database, name), nullptr) << name;
    }

    using Names = std::vector<std::string>;
    // Both owners of the part are returned, which lets the program name them when it refuses "P1"
    // as ambiguous.
    EXPECT_EQ(namesOf(templatesWithPart(own.database, "p1")), (Names{"Own P1", "Other P1"}));
    EXPECT_EQ(namesOf(templatesWithPart(own.database, " UNIQUE9 ")), Names{"Other Unique9"});
    EXPECT_EQ(namesOf(templatesWithPart(own.database, "Like")), Names{"More Like"});
    EXPECT_EQ(namesOf(templatesWithPart(own.database, "Own")), Names{}); // a brand is no part

    EXPECT_EQ(closestNames(own.database, "Own Goodd", 1), Names{"Own Good"});
    EXPECT_EQ(closestNames(own.database, "own p2", 1), Names{"Own P1"});
    // The query has no brand, yet it finds the sheet whose part differs by one character.
    EXPECT_EQ(closestNames(own.database, "unique8", 1), Names{"Other Unique9"});
    // The number asked for is filled even when no name resembles the query.
    EXPECT_EQ(closestNames(own.database, "anything", 3).size(), 3u);

    EXPECT_EQ(namesOf(matchingSheets(own.database, "half letter")),
              (Names{"More Half", "More Like"}));
    // The template gives 2 x 1 in, and the filter finds it in millimetres: 2 x 25.4 = 50.8.
    EXPECT_EQ(namesOf(matchingSheets(own.database, "50.8x25.4")),
              (Names{"More Half", "More Like"}));
    // The count is that of the whole sheet, 2 columns of 3.
    EXPECT_EQ(namesOf(matchingSheets(own.database, "6 labels")), (Names{"More Half", "More Like"}));
    // A sheet with two grids shows both, each as columns x rows, joined by a plus sign.
    EXPECT_EQ(namesOf(matchingSheets(own.database, "1 x 2 + 1 x 2")), Names{"More Custom"});
    // The text names the next link only, so Own Three, which ends at the same geometry by way of
    // Two, is not found.
    EXPECT_EQ(namesOf(matchingSheets(own.database, "same as own good")), Names{"Own One"});
    // Round labels are listed with the rest, found by their shape; a single label is one a
    // page.
    EXPECT_EQ(
        namesOf(matchingSheets(own.database, "more")),
        (Names{"More Half", "More Like", "More Custom", "More Overhang", "More Beyond",
               "More Round", "More Single", "More ButtCut", "More Millimetre", "More Overlapped"}));
    EXPECT_EQ(namesOf(matchingSheets(own.database, "2 x 2 round")), Names{"More Round"});
    // Own OffSingle is found although its label lies off the paper. More's sheet comes first, even
    // though the fixture writes the file with Own's sheets earlier.
    EXPECT_EQ(namesOf(matchingSheets(own.database, "1 a page")),
              (Names{"More Single", "Own OffSingle"}));
}

TEST(Layout, SeveralGridsAreReadRowByRow) {
    SheetTemplate sheet;
    sheet.labelWidth = 10;
    sheet.labelHeight = 10;
    // The first grid's tops are 0 and 20, the second's 10 and 30. Taken grid by grid the result
    // would be 0, 20, 10, 30.
    sheet.grids = {LabelGrid{1, 2, 0, 0, 0, 20}, LabelGrid{1, 2, 50, 10, 0, 20}};
    std::vector<double> ys;
    for (const Rect& label : geometryOf(sheet).labels) {
        ys.push_back(label.y);
    }
    // Exact comparison works here, as these small whole numbers are added without rounding.
    EXPECT_EQ(ys, (std::vector<double>{0, 10, 20, 30}));
}

} // namespace
