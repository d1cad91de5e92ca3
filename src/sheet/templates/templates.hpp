#pragma once
// The label-template database: XML files of sheets (brand, part, paper, label shape and the
// grid of labels) and of paper sizes, read from one folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/templates/sheet_geometry.hpp"

// One grid of identical labels: `across` x `down`, the first at (x0, y0), steps dx and dy.
struct LabelGrid {
    int across;
    int down;
    double x0;
    double y0;
    double dx;
    double dy;
};

struct SheetTemplate {
    std::string brand;
    std::string part;
    std::string equivalentOf; // the part this one is the same sheet as, or empty
    std::string description;
    std::string paperName; // e.g. "US Letter", "A4", "Other"
    double paperWidth = 0;
    double paperHeight = 0;
    LabelShape shape = LabelShape::other;
    double labelWidth = 0; // the box of the label's shape
    double labelHeight = 0;
    double cornerRadius = 0;
    double discRadius = 0;
    double holeRadius = 0;
    double markupMargin = 0;
    std::vector<CutLine> markupLines;
    std::vector<MarkedCircle> markupCircles;
    std::optional<Rect> markupRect;
    std::vector<LabelGrid> grids;
    std::string sourceFile;
    std::string problem; // why the template cannot be used, or empty
};

// The inner margin of a label whose template gives none: that of the common address sheets.
constexpr double DEFAULT_MARGIN = 72.0 / 16;

struct TemplateDatabase {
    std::vector<SheetTemplate> templates; // equivalents already filled in from their sheet
};

// Reads every *-templates.xml and the paper-sizes.xml of `folder`. Throws a SheetError
// (status 1) naming the file for a folder or file that cannot be read or parsed. A sheet
// that cannot be read, or whose same-as chain loops, keeps its reason in `problem`.
TemplateDatabase loadTemplates(const std::string& folder);

std::string templateName(const SheetTemplate& sheet);

// The labels of one sheet, over all its grids.
int labelCount(const SheetTemplate& sheet);

// Why the sheet cannot be used, or nothing: its `problem`, or labels that leave the paper or
// overlap, or a layout repeated. (Checked when a sheet is chosen or listed, not for all.)
std::string problemOf(const SheetTemplate& sheet);

// Whether the sheet can take the labels: rectangles, rounds, ovals or discs, one label or
// more a page. A label printer's roll is a sheet of one label whose paper is the label itself.
bool isPrintableSheet(const SheetTemplate& sheet);

// The template called `name` ("Avery 5160"; letter case and runs of blanks ignored).
const SheetTemplate* findTemplate(const TemplateDatabase& database, std::string_view name);

// The templates whose part alone is `part` (any brand).
std::vector<const SheetTemplate*> templatesWithPart(const TemplateDatabase& database,
                                                    std::string_view part);

// Up to `count` names that come closest to `name`, closest first.
std::vector<std::string> closestNames(const TemplateDatabase& database, std::string_view name,
                                      std::size_t count);

// The printable sheets whose brand and part, paper, label count, label size (as listed)
// or description contains `text` (letter case and blanks ignored), in the database's order.
std::vector<const SheetTemplate*> matchingSheets(const TemplateDatabase& database,
                                                 std::string_view text);

// One line of the listing per sheet, in aligned columns; one that cannot be used says why.
std::string templateListing(const std::vector<const SheetTemplate*>& sheets);

// The geometry of a printable sheet: every label's box in reading order, its shape, and the
// margin given, or else the template's, or else DEFAULT_MARGIN (none inside the template's
// own text area).
SheetGeometry geometryOf(const SheetTemplate& sheet, std::optional<double> margin = std::nullopt);
