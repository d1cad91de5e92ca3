#pragma once
// The label-template database: XML files of sheets (brand, part, paper, label shape and the
// grid of labels) and of paper sizes, read from one folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_geometry.hpp"

// One grid of identical labels: `across` x `down`, the first at (x0, y0), steps dx and dy.
struct LabelGrid {
    int across;
    int down;
    double x0;
    double y0;
    double dx;
    double dy;
};

enum class LabelShape { rectangle, other };

struct SheetTemplate {
    std::string brand;
    std::string part;
    std::string equivalentOf; // the part this one is the same sheet as, or empty
    std::string description;
    std::string paperName; // e.g. "US Letter", "A4", "Other"
    double paperWidth = 0;
    double paperHeight = 0;
    LabelShape shape = LabelShape::other;
    double labelWidth = 0;
    double labelHeight = 0;
    double cornerRadius = 0;
    double markupMargin = 0;
    std::vector<LabelGrid> grids;
    std::string sourceFile;
    std::string problem; // why the template cannot be used, or empty
};

struct TemplateDatabase {
    std::vector<SheetTemplate> templates; // equivalents already filled in from their sheet
};

// Reads every *-templates.xml and the paper-sizes.xml of `folder`. Throws a SheetError
// (status 1) naming the file for a folder or file that cannot be read or parsed.
TemplateDatabase loadTemplates(const std::string& folder);

std::string templateName(const SheetTemplate& sheet);

// Whether the sheet can take the labels: rectangular, more than one label per page.
bool isMultiLabelSheet(const SheetTemplate& sheet);

// The template called `name` ("Avery 5160"; letter case and runs of blanks ignored).
const SheetTemplate* findTemplate(const TemplateDatabase& database, std::string_view name);

// Up to `count` names that come closest to `name`, closest first.
std::vector<std::string> closestNames(const TemplateDatabase& database, std::string_view name,
                                      std::size_t count);

// The multi-label sheets whose brand, part, paper or description contains `text`
// (letter case ignored), in the database's order.
std::vector<const SheetTemplate*> matchingSheets(const TemplateDatabase& database,
                                                 std::string_view text);

// One line of the listing per sheet, in aligned columns.
std::string listingOf(const std::vector<const SheetTemplate*>& sheets);

// The geometry of a multi-label sheet: every label's rectangle in reading order.
SheetGeometry geometryOf(const SheetTemplate& sheet);
