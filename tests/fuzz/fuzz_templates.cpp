// Arbitrary template files through the template reader, in a private folder beside the
// installed paper sizes. A file either fails as a SheetError of status 1 naming it (or the
// folder, which then holds no template), or
// gives templates that every later step takes: each found again by its own name, the
// listing, the closest names, and the geometry of each multi-label sheet with one label
// per place of its grids. No usable sheet has counts beyond what a sheet can have (a side
// over 1,000 labels, over 10,000 in all): the reader refuses those. The seeds are a few of
// the installed glabels-data files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/templates/templates.hpp"

namespace {

constexpr long MOST_ACROSS = 1000;
constexpr long MOST_LABELS = 10000;
constexpr std::size_t CLOSEST_SHOWN = 5;

std::string folder;
std::string templateFile;

bool isWithinBounds(const SheetTemplate& sheet) {
    long labels = 0;
    for (const LabelGrid& grid : sheet.grids) {
        if (grid.across > MOST_ACROSS || grid.down > MOST_ACROSS) {
            return false;
        }
        labels += static_cast<long>(grid.across) * grid.down;
    }
    return labels <= MOST_LABELS;
}

std::size_t placesOf(const SheetTemplate& sheet) {
    std::size_t places = 0;
    for (const LabelGrid& grid : sheet.grids) {
        places += static_cast<std::size_t>(grid.across) * static_cast<std::size_t>(grid.down);
    }
    return places;
}

void checkSheet(const TemplateDatabase& database, const SheetTemplate& sheet) {
    std::string name = templateName(sheet);
    if (findTemplate(database, name) == nullptr) {
        failFuzzCheck("template " + name + " is not found by its own name");
    }
    if (closestNames(database, name, CLOSEST_SHOWN).size() > CLOSEST_SHOWN) {
        failFuzzCheck("more closest names than asked for");
    }
    if (isPrintableSheet(sheet) && geometryOf(sheet).labels.size() != placesOf(sheet)) {
        failFuzzCheck("the geometry of " + name + " has not one label per place");
    }
}

void checkDatabase(const TemplateDatabase& database) {
    for (const SheetTemplate& sheet : database.templates) {
        if (!isWithinBounds(sheet)) {
            failFuzzCheck("template " + templateName(sheet) + " has more labels than a sheet can");
        }
        checkSheet(database, sheet);
    }
    std::vector<const SheetTemplate*> sheets = matchingSheets(database, "");
    if (templateListing(sheets).empty() != sheets.empty()) {
        failFuzzCheck("a listing that does not match its sheets");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makePrivateFolder("tagsmith-fuzz-templates");
    templateFile = folder + "/fuzz-templates.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeWholeFile(templateFile, std::string(reinterpret_cast<const char*>(data), size));
    try {
        checkDatabase(loadTemplates(folder));
    } catch (const SheetError& error) {
        bool namesTheInput = error.subject == templateFile || error.subject == folder;
        if (error.status != 1 || !namesTheInput) {
            failFuzzCheck("an unexpected error: " + error.subject + ": " + error.message);
        }
    }
    return 0;
}
