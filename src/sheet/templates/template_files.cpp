/*
 * Loads a folder of label sheet templates from XML into one database of SheetTemplate values.
 * loadTemplates fixes the paper sizes first, then reads the folder's XML files in sorted order;
 * each template passes from readTemplates through readSheet and readLabel, which fill one
 * SheetTemplate step by step. The length and count readers throw SheetError through failAt.
 * readTemplate turns that into the template's problem text, while the same error from a paper file
 * or an unreadable XML file ends the load. Same-as entries are stored without geometry until
 * fillEquivalents runs over the full list.
 */
#include "sheet/templates/templates.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "sheet/base/lengths.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/templates/same_as.hpp"
#include "sheet/templates/strict_numbers.hpp"
#include "sheet/templates/xml_attributes.hpp"

namespace {

struct PaperSize {
    std::string name;
    double width;
    double height;
};

using PaperSizes = std::map<std::string, PaperSize>;

constexpr long MOST_ACROSS_OR_DOWN = 1000;
constexpr long MOST_LABELS_A_SHEET = 10000;
constexpr const char* PAPER_FILE = "paper-sizes.xml";

// Releases a libxml2 tree with xmlFreeDoc. Node pointers belong to the tree, so an XmlDocument
// must outlive each walk over its nodes.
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
    // The error_code form does not throw; when the status cannot be had, this check is passed over
    // and the parser below reports what it finds.
    if (!error && !std::filesystem::is_regular_file(status)) {
        throw SheetError{BAD_INPUT, file, "is not a regular file"};
    }
    // No network and no entity expansion: the files are data, nothing more.
    xmlResetLastError();
    XmlDocument document(xmlReadFile(file.c_str(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        // libxml2 keeps its last error between calls, hence the reset before the parse: without it
        // a fault of an earlier file could be reported here as this one's.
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

// A place may lie before the label's corner, as a line drawn past its edge or a printable
// area wider than the label; a size may not be less than nothing.
double placeAttribute(const std::string& file, const xmlNode* node, const char* name) {
    std::optional<std::string> text = attributeAsWritten(node, name);
    if (!text) {
        return 0;
    }
    std::optional<double> points = parseLength(*text, BareNumber::points);
    if (!points) {
        failAt(file, node, std::string("attribute ") + name + "=\"" + *text + "\" is not a length");
    }
    return *points;
}

// A value below 0 throws here, where placeAttribute would return it; a missing attribute still
// gives 0.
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
    // A missing count is not defaulted as a missing length is: it reaches strictCount as empty
    // text. The range asked for also lets the result fit in an int.
    std::optional<long> count = strictCount(text, 1, MOST_ACROSS_OR_DOWN);
    if (!count) {
        failAt(file, node,
               std::string("attribute ") + name + "=\"" + text + "\" is not a count from 1 to " +
                   std::to_string(MOST_ACROSS_OR_DOWN));
    }
    return static_cast<int>(*count);
}

// Checked as each grid is read (each at most 1,000 a side), so that no sum can overflow.
void requireFewLabels(const std::string& file, const xmlNode* node, const SheetTemplate& sheet) {
    // The newest grid is already in the sheet when this is called. Two grids of 100 x 50 make
    // 10,000 and pass; a further 1 x 1 grid makes 10,001 and throws.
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
            // Of two entries with the same id the later one wins. A bad length is not caught on
            // its way up, so it stops loadTemplates as a whole.
            papers[textAttribute(node, "id")] =
                PaperSize{translatableAttribute(node, "name"), lengthAttribute(file, node, "width"),
                          lengthAttribute(file, node, "height")};
        }
    }
}

// Sets shape and size from the element's name; a name that matches none of the branches leaves the
// sheet untouched, which readLabel tests for. Round shapes get a width and height too, so that all
// four kinds can be measured alike.
void readShape(const std::string& file, const xmlNode* label, SheetTemplate& sheet) {
    if (isElement(label, "Label-rectangle")) {
        sheet.shape = LabelShape::rectangle;
        sheet.labelWidth = lengthAttribute(file, label, "width");
        sheet.labelHeight = lengthAttribute(file, label, "height");
        sheet.cornerRadius = lengthAttribute(file, label, "round");
    } else if (isElement(label, "Label-round")) {
        sheet.shape = LabelShape::round;
        sheet.labelWidth = sheet.labelHeight = 2 * lengthAttribute(file, label, "radius");
    } else if (isElement(label, "Label-ellipse")) {
        sheet.shape = LabelShape::ellipse;
        sheet.labelWidth = lengthAttribute(file, label, "width");
        sheet.labelHeight = lengthAttribute(file, label, "height");
    } else if (isElement(label, "Label-cd")) {
        // A card-shaped disc gives the width or height its circle is clipped to.
        sheet.shape = LabelShape::disc;
        sheet.discRadius = lengthAttribute(file, label, "radius");
        sheet.holeRadius = lengthAttribute(file, label, "hole");
        double width = lengthAttribute(file, label, "width");
        double height = lengthAttribute(file, label, "height");
        // Each side falls back by itself: radius 160 with width 180 and no height gives 180 by
        // 320.
        sheet.labelWidth = width > 0 ? width : 2 * sheet.discRadius;
        sheet.labelHeight = height > 0 ? height : 2 * sheet.discRadius;
    }
}

// Children may come in any order. Lines, circles and grids add up, the last margin counts, and
// only the first rectangle is kept. A bad attribute throws out of here with the sheet half filled,
// for readTemplate to catch.
void readLabel(const std::string& file, const xmlNode* label, SheetTemplate& sheet) {
    readShape(file, label, sheet);
    if (sheet.shape == LabelShape::other) {
        return; // a shape of no known kind
    }
    for (const xmlNode* node = label->children; node != nullptr; node = node->next) {
        if (isElement(node, "Markup-margin")) {
            sheet.markupMargin = lengthAttribute(file, node, "size");
        } else if (isElement(node, "Markup-line")) {
            sheet.markupLines.push_back(
                CutLine{placeAttribute(file, node, "x1"), placeAttribute(file, node, "y1"),
                        placeAttribute(file, node, "x2"), placeAttribute(file, node, "y2")});
        } else if (isElement(node, "Markup-circle")) {
            sheet.markupCircles.push_back(MarkedCircle{placeAttribute(file, node, "x0"),
                                                       placeAttribute(file, node, "y0"),
                                                       lengthAttribute(file, node, "radius")});
        } else if (isElement(node, "Markup-rect") && !sheet.markupRect) {
            sheet.markupRect =
                Rect{placeAttribute(file, node, "x1"), placeAttribute(file, node, "y1"),
                     lengthAttribute(file, node, "w"), lengthAttribute(file, node, "h")};
        } else if (isElement(node, "Layout")) {
            // The grid goes in before the check so that its own labels are counted. Braces
            // evaluate left to right, so the first bad attribute is the one reported. Unlike the
            // markup, a grid's origin may not be negative.
            sheet.grids.push_back(
                LabelGrid{countAttribute(file, node, "nx"), countAttribute(file, node, "ny"),
                          lengthAttribute(file, node, "x0"), lengthAttribute(file, node, "y0"),
                          lengthAttribute(file, node, "dx"), lengthAttribute(file, node, "dy")});
            requireFewLabels(file, node, sheet);
        }
    }
}

// Tests the prefix alone, so kinds that readShape does not know match as well and still count as a
// sheet's first label.
bool isLabelElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrncmp(node->name, reinterpret_cast<const xmlChar*>("Label-"), 6) == 0;
}

void readSheet(const std::string& file, const xmlNode* node, const PaperSizes& papers,
               SheetTemplate& sheet) {
    std::string paperId = textAttribute(node, "size");
    // A known id takes name and size from the paper file, even if the template gives its own width
    // and height; those are read just for an unknown id, which then serves as the paper's name.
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
            readLabel(file, child, sheet);
            break; // a sheet is set by its first label shape
        }
    }
}

// A fault in one template makes that template unusable, not the whole database.
SheetTemplate readTemplate(const std::string& file, const xmlNode* node, const PaperSizes& papers) {
    SheetTemplate sheet;
    // The names are read outside the try, so a template with a fault further down can still be
    // found and named.
    sheet.brand = textAttribute(node, "brand");
    sheet.part = textAttribute(node, "part");
    sheet.equivalentOf = textAttribute(node, "equiv");
    sheet.description = translatableAttribute(node, "description");
    sheet.sourceFile = file;
    // No geometry is read for an equivalent; fillEquivalents takes it from the sheet it names.
    if (!sheet.equivalentOf.empty()) {
        return sheet;
    }
    try {
        readSheet(file, node, papers, sheet);
    } catch (const SheetError& error) {
        sheet.problem = file + ": " + error.message;
        // A fault may come after some grids were stored; dropping them leaves the failed sheet
        // with no labels, so no half-read layout is used.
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
    // A failure while stepping also ends the loop, and the check after it throws, so a part of the
    // folder is never taken for the whole.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path().extension() == ".xml") {
            files.push_back(entries->path().string());
        }
    }
    if (error) {
        failOnFolder(folder, error);
    }
    // Directory order is unspecified; sorting makes the order of the templates, and so which of
    // two equal names is found first, the same on each run.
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
        // The folder's file replaces the installed one and is not merged with it: an id it lacks
        // is then unknown to the templates.
        return readPaperFile(own);
    }
    return readPaperFile(std::string(TAGSMITH_TEMPLATES_DIR) + "/" + PAPER_FILE);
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
    // Waits until all files are read, because an equivalent may name a part from a later file.
    fillEquivalents(database.templates);
    if (database.templates.empty()) {
        throw SheetError{BAD_INPUT, folder, "holds no label templates"};
    }
    return database;
}
