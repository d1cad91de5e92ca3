#include "sheet/templates/same_as.hpp"

#include <algorithm>
#include <map>

#include "sheet/templates/template_names.hpp"

namespace {

// Every template by its brand and part, letter case ignored.
using PartIndex = std::map<std::pair<std::string, std::string>, std::size_t>;

PartIndex partIndexOf(const std::vector<SheetTemplate>& templates) {
    PartIndex index;
    for (std::size_t i = 0; i < templates.size(); ++i) {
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
    std::vector<const SheetTemplate*> seen{&sheet};
    std::string chain = templateName(sheet);
    const SheetTemplate* at = &sheet;
    while (!at->equivalentOf.empty()) {
        const SheetTemplate* next = findPart(templates, index, at->brand, at->equivalentOf);
        if (next == nullptr) {
            return nullptr; // refused with its own message when picked
        }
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

} // namespace

// An equivalent takes the sheet at the end of its same-as chain (same brand); its own
// names stay.
void fillEquivalents(std::vector<SheetTemplate>& templates) {
    PartIndex index = partIndexOf(templates);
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
        SheetTemplate copy = *own;
        copy.part = sheet.part;
        copy.equivalentOf = sheet.equivalentOf;
        copy.sourceFile = sheet.sourceFile;
        if (!sheet.description.empty()) {
            copy.description = sheet.description;
        }
        filled[i] = copy;
    }
    templates = std::move(filled);
}
