/*
 * Reads label sheet templates from XML, resolves same-as entries, and answers lookups, searches,
 * listings and geometry questions about them. loadTemplates builds the whole database: paper sizes
 * first, then the template files in sorted order, then fillEquivalents. The lookups take the
 * database as const and hand back pointers into its template list, so it must outlive them and
 * keep that list unchanged. A fault met while reading a template is stored as its problem text;
 * faults in its geometry are worked out on demand by problemOf, from the labels that geometryOf
 * lays out.
 */
#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "sheet/base/lengths.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/templates/strict_numbers.hpp"
#include "sheet/templates/xml_attributes.hpp"

namespace {

// Sides are in points, as lengthAttribute returns them; an attribute left out gives a side of 0,
// which isMultiLabelSheet later refuses.
struct PaperSize {
    std::string name;
    double width;
    double height;
};

using PaperSizes = std::map<std::string, PaperSize>;

// Limits one side of a grid. Together with the check after each grid it bounds the running sum at
// 10,000 + 1,000 x 1,000 = 1,010,000, well within a 32-bit int.
constexpr long MOST_ACROSS_OR_DOWN = 1000;
constexpr long MOST_LABELS_A_SHEET = 10000;
constexpr const char* PAPER_FILE = "paper-sizes.xml";

// Ties the parsed tree to a scope, so xmlFreeDoc releases it also when a reader throws. The node
// pointers used below belong to the tree and must not be kept after it.
struct XmlDocFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

[[noreturn]] void failAt(const std::string& file, const xmlNode* node, const std::string& what) {
    throw SheetError{BAD_INPUT, file, "line " + std::to_string(xmlGetLineNo(node)) + ": " + what};
}

XmlDocument readXml(const std::string& file) {
    // A pipe would wait for ever, a folder is no file at all.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!error && !std::filesystem::is_regular_file(status)) {
        throw SheetError{BAD_INPUT, file, "is not a regular file"};
    }
    // No network and no entity expansion: the files are data, nothing more.
    xmlResetLastError();
    XmlDocument document(xmlReadFile(file.c_str(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        // The parser runs with its own printing turned off, so its last error is the one source of
        // a message; the reset before the call rules out a leftover from another file.
        const xmlError* error = xmlGetLastError();
        std::string what = error && error->message ? error->message : "cannot be read";
        if (!what.empty() && what.back() == '\n') {
            what.pop_back(); // libxml2 ends its messages with a line end
        }
        std::string line = error ? "line " + std::to_string(error->line) + ": " : "";
        throw SheetError{BAD_INPUT, file, "not a readable XML file: " + line + what};
    }
    return document;
}

// Child lists hold text and comments too, and those must not be taken for elements by name alone.
bool isElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string textAttribute(const xmlNode* node, const char* name) {
    return attributeAsWritten(node, name).value_or("");
}

// Translatable texts are written with a leading underscore in the name of the attribute.
std::string translatableAttribute(const xmlNode* node, const char* name) {
    std::string marked = std::string("_") + name;
    if (auto text = attributeAsWritten(node, marked.c_str())) {
        return *text;
    }
    return textAttribute(node, name);
}

double lengthAttribute(const std::string& file, const xmlNode* node, const char* name) {
    std::optional<std::string> text = attributeAsWritten(node, name);
    if (!text) {
        return 0;
    }
    std::optional<double> points = parseLength(*text, BareNumber::points);
    if (!points || *points < 0) {
        failAt(file, node, std::string("attribute ") + name + "=\"" + *text + "\" is not a length");
    }
    return *points;
}

int countAttribute(const std::string& file, const xmlNode* node, const char* name) {
    std::string text = textAttribute(node, name);
    std::optional<long> count = strictCount(text, 1, MOST_ACROSS_OR_DOWN);
    if (!count) {
        failAt(file, node,
               std::string("attribute ") + name + "=\"" + text + "\" is not a count from 1 to " +
                   std::to_string(MOST_ACROSS_OR_DOWN));
    }
    return static_cast<int>(*count);
}

// Adds across x down over all grids. A sheet with none counts 0, which is how a failed or unfilled
// template drops out of isMultiLabelSheet.
int labelCount(const SheetTemplate& sheet) {
    int count = 0;
    for (const LabelGrid& grid : sheet.grids) {
        count += grid.across * grid.down;
    }
    return count;
}

// Checked as each grid is read (each at most 1,000 a side), so that no sum can overflow.
void requireFewLabels(const std::string& file, const xmlNode* node, const SheetTemplate& sheet) {
    // Counts the grid just added as well: 10,000 labels pass, 10,001 throw with the line of the
    // Layout that went over.
    int count = labelCount(sheet);
    if (count > MOST_LABELS_A_SHEET) {
        failAt(file, node,
               "the sheet has " + std::to_string(count) + " labels, more than " +
                   std::to_string(MOST_LABELS_A_SHEET));
    }
}

void readPaperSizes(const std::string& file, const xmlNode* root, PaperSizes& papers) {
    for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
        if (isElement(node, "Paper-size")) {
            papers[textAttribute(node, "id")] =
                PaperSize{translatableAttribute(node, "name"), lengthAttribute(file, node, "width"),
                          lengthAttribute(file, node, "height")};
        }
    }
}

// Size comes from the label element itself, margin and grids from its children. Layouts add up in
// file order, and that order gives the layout numbers repeatedLayout reports; of several margins
// the last one stays.
void readRectangle(const std::string& file, const xmlNode* label, SheetTemplate& sheet) {
    sheet.shape = LabelShape::rectangle;
    sheet.labelWidth = lengthAttribute(file, label, "width");
    sheet.labelHeight = lengthAttribute(file, label, "height");
    sheet.cornerRadius = lengthAttribute(file, label, "round");
    for (const xmlNode* node = label->children; node != nullptr; node = node->next) {
        if (isElement(node, "Markup-margin")) {
            sheet.markupMargin = lengthAttribute(file, node, "size");
        } else if (isElement(node, "Layout")) {
            sheet.grids.push_back(
                LabelGrid{countAttribute(file, node, "nx"), countAttribute(file, node, "ny"),
                          lengthAttribute(file, node, "x0"), lengthAttribute(file, node, "y0"),
                          lengthAttribute(file, node, "dx"), lengthAttribute(file, node, "dy")});
            requireFewLabels(file, node, sheet);
        }
    }
}

// Matches on the six characters of the prefix, so a label of another shape is recognised too,
// although only rectangles are read.
bool isLabelElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrncmp(node->name, reinterpret_cast<const xmlChar*>("Label-"), 6) == 0;
}

void readSheet(const std::string& file, const xmlNode* node, const PaperSizes& papers,
               SheetTemplate& sheet) {
    std::string paperId = textAttribute(node, "size");
    // When the id is found, the paper's own figures override what the template says; otherwise the
    // id doubles as the paper's name and the size is the template's.
    if (auto paper = papers.find(paperId); paper != papers.end()) {
        sheet.paperName = paper->second.name;
        sheet.paperWidth = paper->second.width;
        sheet.paperHeight = paper->second.height;
    } else {
        sheet.paperName = paperId;
        sheet.paperWidth = lengthAttribute(file, node, "width");
        sheet.paperHeight = lengthAttribute(file, node, "height");
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (isLabelElement(child)) {
            // A first label of another shape still ends the search: the sheet is then left without
            // grids instead of taking a later rectangle.
            if (isElement(child, "Label-rectangle")) {
                readRectangle(file, child, sheet);
            }
            break; // a sheet is set by its first label shape
        }
    }
}

// A fault in one template makes that template unusable, not the whole database.
SheetTemplate readTemplate(const std::string& file, const xmlNode* node, const PaperSizes& papers) {
    SheetTemplate sheet;
    sheet.brand = textAttribute(node, "brand");
    sheet.part = textAttribute(node, "part");
    sheet.equivalentOf = textAttribute(node, "equiv");
    sheet.description = translatableAttribute(node, "description");
    sheet.sourceFile = file;
    // Stops before any geometry is read, as fillEquivalents puts a copy of the sheet at the end of
    // the chain in this entry's place.
    if (!sheet.equivalentOf.empty()) {
        return sheet;
    }
    try {
        readSheet(file, node, papers, sheet);
    } catch (const SheetError& error) {
        // The sheet stays in the list with its reason, and brand and part were set before the try,
        // so it can still be looked up. Its grids go, since some may have been read before the
        // fault.
        sheet.problem = file + ": " + error.message;
        sheet.grids.clear();
    }
    return sheet;
}

void readTemplates(const std::string& file, const xmlNode* root, const PaperSizes& papers,
                   std::vector<SheetTemplate>& templates) {
    for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
        bool named = !textAttribute(node, "brand").empty() && !textAttribute(node, "part").empty();
        if (isElement(node, "Template") && named) {
            templates.push_back(readTemplate(file, node, papers));
        }
    }
}

[[noreturn]] void failOnFolder(const std::string& folder, const std::error_code& error) {
    throw SheetError{BAD_INPUT, folder, "cannot read the template folder: " + error.message()};
}

std::vector<std::string> xmlFilesOf(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    std::vector<std::string> files;
    // Construction and stepping report through error rather than throw; a failure in either ends
    // the loop and leads to failOnFolder, so a half-read folder yields nothing.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path().extension() == ".xml") {
            files.push_back(entries->path().string());
        }
    }
    if (error) {
        failOnFolder(folder, error);
    }
    // The file system gives no fixed order. Sorted paths make the first of two templates with
    // equal names the same one each time.
    std::sort(files.begin(), files.end());
    return files;
}

PaperSizes readPaperFile(const std::string& file) {
    PaperSizes papers;
    XmlDocument document = readXml(file);
    readPaperSizes(file, xmlDocGetRootElement(document.get()), papers);
    return papers;
}

// A folder of one's own templates may leave the paper sizes to the installed database.
PaperSizes paperSizesFor(const std::string& folder) {
    std::string own = folder + "/" + PAPER_FILE;
    std::error_code error;
    bool ownExists = std::filesystem::exists(own, error);
    if (error) {
        failOnFolder(folder, error);
    }
    if (ownExists) {
        return readPaperFile(own);
    }
    return readPaperFile(std::string(TAGSMITH_TEMPLATES_DIR) + "/" + PAPER_FILE);
}

std::string lowerCase(std::string_view text) {
    std::string lower;
    for (char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Lower case, blanks at the ends dropped and runs of blanks inside made one.
std::string normalName(std::string_view text) {
    std::string name;
    bool blankWaits = false;
    for (char c : lowerCase(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A blank counts only once a character has been written, which drops leading ones; a
            // waiting blank that no character follows is never written.
            blankWaits = !name.empty();
            continue;
        }
        if (blankWaits) {
            name += ' ';
            blankWaits = false;
        }
        name += c;
    }
    return name;
}

// Every template by its brand and part, letter case ignored.
using PartIndex = std::map<std::pair<std::string, std::string>, std::size_t>;

PartIndex partIndexOf(const std::vector<SheetTemplate>& templates) {
    PartIndex index;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // emplace leaves an existing key alone, so the first of two templates with the same brand
        // and part is the one found. Blanks are not evened out here, unlike in normalName.
        index.emplace(std::make_pair(lowerCase(templates[i].brand), lowerCase(templates[i].part)),
                      i);
    }
    return index;
}

const SheetTemplate* findPart(const std::vector<SheetTemplate>& templates, const PartIndex& index,
                              const std::string& brand, const std::string& part) {
    auto found = index.find(std::make_pair(lowerCase(brand), lowerCase(part)));
    return found == index.end() ? nullptr : &templates[found->second];
}

// The sheet at the end of an equivalent's same-as chain, or nothing when the chain loops or
// names a part that is not there (the reason then in `problem`).
const SheetTemplate* chainEnd(const std::vector<SheetTemplate>& templates, const PartIndex& index,
                              const SheetTemplate& sheet, std::string& problem) {
    // Sheets are told apart by address, so sheet should be the element in templates itself; a copy
    // would not be recognised when the chain returned to it.
    std::vector<const SheetTemplate*> seen{&sheet};
    std::string chain = templateName(sheet);
    const SheetTemplate* at = &sheet;
    while (!at->equivalentOf.empty()) {
        const SheetTemplate* next = findPart(templates, index, at->brand, at->equivalentOf);
        if (next == nullptr) {
            return nullptr; // refused with its own message when picked
        }
        // Appended before the test so that the message ends with the repeated name: parts A and B
        // that name each other give A -> B -> A. The walk must end, because seen grows at each
        // step and the templates are finite in number.
        chain += " -> " + templateName(*next);
        if (std::find(seen.begin(), seen.end(), next) != seen.end()) {
            problem = "its same-as chain loops: " + chain;
            return nullptr;
        }
        seen.push_back(next);
        at = next;
    }
    return at;
}

// An equivalent takes the sheet at the end of its same-as chain (same brand); its own
// names stay.
void fillEquivalents(std::vector<SheetTemplate>& templates) {
    PartIndex index = partIndexOf(templates);
    // Chains are followed through the entries as read while results go to this copy, so the
    // pointer from chainEnd stays good throughout the loop.
    std::vector<SheetTemplate> filled = templates;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const SheetTemplate& sheet = templates[i];
        if (sheet.equivalentOf.empty()) {
            continue;
        }
        std::string problem;
        const SheetTemplate* own = chainEnd(templates, index, sheet, problem);
        if (own == nullptr) {
            filled[i].problem = problem;
            continue;
        }
        // Everything comes from the end of the chain, its problem included, so the equivalent of
        // an unusable sheet is unusable for the same reason.
        SheetTemplate copy = *own;
        copy.part = sheet.part;
        copy.equivalentOf = sheet.equivalentOf;
        copy.sourceFile = sheet.sourceFile;
        if (!sheet.description.empty()) {
            copy.description = sheet.description;
        }
        filled[i] = copy;
    }
    // From here on pointers into the former list are stale; loadTemplates calls this before
    // handing any out.
    templates = std::move(filled);
}

// Fewest single-character insertions, deletions and replacements between two texts, kept in one
// row instead of a full table. A cell holds the value of the pass before until it is overwritten,
// and diagonal saves the old value of its left neighbour. For "cat" and "at" the rows run [0, 1,
// 2], [1, 1, 2], [2, 1, 2], [3, 2, 1], and the last cell gives 1.
std::size_t editDistance(const std::string& one, const std::string& other) {
    std::vector<std::size_t> row(other.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= one.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= other.size(); ++j) {
            std::size_t above = row[j];
            std::size_t replace = diagonal + (one[i - 1] == other[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row.back();
}

std::string gridText(const SheetTemplate& sheet) {
    std::string text;
    for (const LabelGrid& grid : sheet.grids) {
        text += (text.empty() ? "" : " + ") + std::to_string(grid.across) + " x " +
                std::to_string(grid.down);
    }
    return text;
}

// Rectangles that share more than an edge (a hundredth of a point is a rounding).
bool overlap(const Rect& one, const Rect& other) {
    constexpr double ROUNDING = 0.01;
    // All four tests must hold, two for each axis. With labels 100 wide in one row and the first
    // at x 0, a second at 99.995 passes as an edge, while one at 99.5 overlaps.
    return one.x + one.width > other.x + ROUNDING && other.x + other.width > one.x + ROUNDING &&
           one.y + one.height > other.y + ROUNDING && other.y + other.height > one.y + ROUNDING;
}

// Templates round their lengths: three labels of 70 mm written as 70.05 mm overhang A4 by a
// fraction of a millimetre, which only an edge that no printer prints would lose.
bool offPaper(const SheetTemplate& sheet, const Rect& label) {
    // One millimetre on each side. In the case above, 3 x 70.05 = 210.15 mm on 210 mm of paper is
    // 0.15 over and passes; 212 mm would not.
    constexpr double OVERHANG = POINTS_PER_MM;
    return label.x < -OVERHANG || label.y < -OVERHANG ||
           label.x + label.width > sheet.paperWidth + OVERHANG ||
           label.y + label.height > sheet.paperHeight + OVERHANG;
}

bool sameGrid(const LabelGrid& one, const LabelGrid& other) {
    return one.across == other.across && one.down == other.down && one.x0 == other.x0 &&
           one.y0 == other.y0 && one.dx == other.dx && one.dy == other.dy;
}

std::string repeatedLayout(const SheetTemplate& sheet) {
    for (std::size_t i = 0; i < sheet.grids.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (sameGrid(sheet.grids[i], sheet.grids[j])) {
                return "its layout " + std::to_string(i + 1) + " repeats layout " +
                       std::to_string(j + 1) + ", which would print every label twice";
            }
        }
    }
    return "";
}

std::string labelsOffPaper(const SheetTemplate& sheet, const std::vector<Rect>& labels) {
    auto off = std::count_if(labels.begin(), labels.end(),
                             [&](const Rect& label) { return offPaper(sheet, label); });
    if (off == 0) {
        return "";
    }
    return std::to_string(off) + " of its " + std::to_string(labels.size()) +
           " labels lie partly or wholly off the paper";
}

// Compares each pair once and stops at the first overlap; at the limit of 10,000 labels that is up
// to 49,995,000 pairs. The numbers are positions in the order geometryOf sorts into, not file
// order.
std::string overlappingLabels(const std::vector<Rect>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (overlap(labels[i], labels[j])) {
                return "its labels " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                       " overlap, which would print one address over another";
            }
        }
    }
    return "";
}

// Why a sheet's geometry cannot be printed, or nothing.
std::string geometryProblem(const SheetTemplate& sheet) {
    // An empty result also covers sheets that are not judged at all, so it does not by itself mean
    // that a sheet is printable.
    if (!isMultiLabelSheet(sheet)) {
        return "";
    }
    // Comes before the overlap test, which would also catch a repeated layout but name two labels
    // instead of the layouts.
    std::string problem = repeatedLayout(sheet);
    if (!problem.empty()) {
        return problem;
    }
    std::vector<Rect> labels = geometryOf(sheet).labels;
    problem = labelsOffPaper(sheet, labels);
    return problem.empty() ? overlappingLabels(labels) : problem;
}

std::string millimetres(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points / POINTS_PER_MM);
    return text;
}

std::string sizeText(const SheetTemplate& sheet) {
    return millimetres(sheet.labelWidth) + " x " + millimetres(sheet.labelHeight) + " mm";
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string descriptionOf(const SheetTemplate& sheet) {
    if (sheet.equivalentOf.empty()) {
        return sheet.description;
    }
    return sheet.description + " (same as " + sheet.brand + " " + sheet.equivalentOf + ")";
}

} // namespace

TemplateDatabase loadTemplates(const std::string& folder) {
    PaperSizes papers = paperSizesFor(folder);
    TemplateDatabase database;
    for (const std::string& file : xmlFilesOf(folder)) {
        if (std::filesystem::path(file).filename() == PAPER_FILE) {
            continue; // read once, just above
        }
        XmlDocument document = readXml(file);
        const xmlNode* root = xmlDocGetRootElement(document.get());
        if (root != nullptr && isElement(root, "Glabels-templates")) {
            readTemplates(file, root, papers, database.templates);
        }
    }
    // Needs the full list, since an equivalent can come before the sheet it names or sit in
    // another file.
    fillEquivalents(database.templates);
    if (database.templates.empty()) {
        throw SheetError{BAD_INPUT, folder, "holds no label templates"};
    }
    return database;
}

std::string templateName(const SheetTemplate& sheet) {
    return sheet.brand + " " + sheet.part;
}

std::string problemOf(const SheetTemplate& sheet) {
    // A fault from reading comes first; the geometry is checked only without one, and anew at each
    // call, as nothing is stored.
    return sheet.problem.empty() ? geometryProblem(sheet) : sheet.problem;
}

bool isMultiLabelSheet(const SheetTemplate& sheet) {
    // Zero sides, as left by missing attributes, fail here, which spares the geometry checks from
    // empty rectangles.
    return sheet.shape == LabelShape::rectangle && labelCount(sheet) > 1 && sheet.paperWidth > 0 &&
           sheet.paperHeight > 0 && sheet.labelWidth > 0 && sheet.labelHeight > 0;
}

const SheetTemplate* findTemplate(const TemplateDatabase& database, std::string_view name) {
    std::string wanted = normalName(name);
    for (const SheetTemplate& sheet : database.templates) {
        if (normalName(templateName(sheet)) == wanted) {
            return &sheet;
        }
    }
    return nullptr;
}

std::vector<const SheetTemplate*> templatesWithPart(const TemplateDatabase& database,
                                                    std::string_view part) {
    std::string wanted = normalName(part);
    std::vector<const SheetTemplate*> sheets;
    for (const SheetTemplate& sheet : database.templates) {
        if (normalName(sheet.part) == wanted) {
            sheets.push_back(&sheet);
        }
    }
    return sheets;
}

std::vector<std::string> closestNames(const TemplateDatabase& database, std::string_view name,
                                      std::size_t count) {
    // A part given without its brand counts as nearly right.
    std::string wanted = normalName(name);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const SheetTemplate& sheet : database.templates) {
        // A bare "100" is 6 edits from "brand 100" but 0 + 1 from its part, so the smaller value
        // puts it near the top.
        std::size_t distance = std::min(editDistance(wanted, normalName(templateName(sheet))),
                                        editDistance(wanted, normalName(sheet.part)) + 1);
        ranked.emplace_back(distance, templateName(sheet));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size() && names.size() < count; ++i) {
        names.push_back(ranked[i].second);
    }
    return names;
}

std::vector<const SheetTemplate*> matchingSheets(const TemplateDatabase& database,
                                                 std::string_view text) {
    std::string wanted = withoutBlanks(lowerCase(text));
    std::vector<const SheetTemplate*> sheets;
    for (const SheetTemplate& sheet : database.templates) {
        // Fields are joined with bars so that a match cannot run from one into the next. Blanks
        // and case go on both sides, so "21 Labels" looks for "21labels"; an empty text matches
        // all multi-label sheets.
        std::string haystack =
            withoutBlanks(lowerCase(templateName(sheet) + "|" + sheet.paperName + "|" +
                                    gridText(sheet) + "|" + std::to_string(labelCount(sheet)) +
                                    " labels|" + sizeText(sheet) + "|" + descriptionOf(sheet)));
        // Sheets with a geometry problem still pass, and listingOf then shows the reason.
        if (isMultiLabelSheet(sheet) && haystack.find(wanted) != std::string::npos) {
            sheets.push_back(&sheet);
        }
    }
    return sheets;
}

std::string listingOf(const std::vector<const SheetTemplate*>& sheets) {
    // Rows are collected first because the column widths depend on all of them. The reason for a
    // refusal goes in the last cell, which is not padded, so a lengthy one does not push the other
    // columns apart.
    std::vector<std::vector<std::string>> rows;
    for (const SheetTemplate* sheet : sheets) {
        std::string problem = problemOf(*sheet);
        std::string refused = problem.empty() ? "" : " [cannot be used: " + problem + "]";
        rows.push_back({templateName(*sheet), sheet->paperName, gridText(*sheet), sizeText(*sheet),
                        descriptionOf(*sheet) + refused});
    }
    std::vector<std::size_t> widths(5, 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string listing;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column + 1 < row.size(); ++column) {
            line += padded(row[column], widths[column]) + "  ";
        }
        listing += line + row.back() + "\n";
    }
    return listing;
}

SheetGeometry geometryOf(const SheetTemplate& sheet) {
    double margin = sheet.markupMargin > 0 ? sheet.markupMargin : DEFAULT_MARGIN;
    SheetGeometry geometry{sheet.paperWidth, sheet.paperHeight, {}, margin, sheet.cornerRadius};
    for (const LabelGrid& grid : sheet.grids) {
        for (int row = 0; row < grid.down; ++row) {
            for (int column = 0; column < grid.across; ++column) {
                // Steps run from one label's corner to the next, so a gap is part of dx and dy.
                // With x0 10, y0 20, dx 100 and dy 50, a 2 x 2 grid gives (10, 20), (110, 20),
                // (10, 70), (110, 70).
                geometry.labels.push_back(Rect{grid.x0 + column * grid.dx, grid.y0 + row * grid.dy,
                                               sheet.labelWidth, sheet.labelHeight});
            }
        }
    }
    // Several grids on one sheet are read like one: top row first, each row left to right.
    std::stable_sort(geometry.labels.begin(), geometry.labels.end(),
                     [](const Rect& one, const Rect& other) {
                         // Compared without a tolerance: one would break the consistent ordering
                         // that the sort requires, since a first row may be near a second and that
                         // near a third, but not the first near the third.
                         return one.y != other.y ? one.y < other.y : one.x < other.x;
                     });
    return geometry;
}
