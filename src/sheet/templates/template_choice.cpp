/*
 * Turns the name given with --template into one usable sheet, or a SheetError that says why not.
 * The full name is tried first, then the part alone, and the sheet found must pass a series of
 * checks ordered from the most specific reason to the most general.
 */
#include "sheet/templates/template_choice.hpp"

#include <vector>

#include "sheet/base/sheet_error.hpp"

namespace {

constexpr std::size_t CLOSEST_SHOWN = 5;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::string namesOf(const std::vector<const SheetTemplate*>& sheets) {
    std::vector<std::string> names;
    for (const SheetTemplate* sheet : sheets) {
        names.push_back(templateName(*sheet));
    }
    return joined(names);
}

// A part alone names the sheet where only one brand has it.
const SheetTemplate* namedSheet(const TemplateDatabase& database, const std::string& name) {
    // A full match settles it, so a part shared by several brands is an error only when the name
    // given matches no template in full.
    if (const SheetTemplate* sheet = findTemplate(database, name)) {
        return sheet;
    }
    std::vector<const SheetTemplate*> sheets = templatesWithPart(database, name);
    if (sheets.size() > 1) {
        throw SheetError{BAD_INPUT, "--template",
                         "'" + name + "' is the part of several sheets: " + namesOf(sheets)};
    }
    return sheets.empty() ? nullptr : sheets.front();
}

} // namespace

// The result refers to a template held by the database, which has to outlive it.
const SheetTemplate& chosenSheet(const TemplateDatabase& database, const std::string& name) {
    const SheetTemplate* sheet = namedSheet(database, name);
    if (sheet == nullptr) {
        throw SheetError{BAD_INPUT, "--template",
                         "no template '" + name + "'; the closest are " +
                             joined(closestNames(database, name, CLOSEST_SHOWN))};
    }
    if (std::string problem = problemOf(*sheet); !problem.empty()) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " cannot be used: " + problem};
    }
    // An equivalent that could not be filled has a recorded problem only if its chain loops.
    // Otherwise it passes the check above and is caught here by its lack of grids, before the
    // vaguer message below.
    if (!sheet->equivalentOf.empty() && sheet->grids.empty()) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " is the same as " + sheet->brand + " " +
                             sheet->equivalentOf + ", which is not among the templates"};
    }
    if (!isPrintableSheet(*sheet)) {
        throw SheetError{BAD_INPUT, "--template",
                         templateName(*sheet) + " is not a sheet of labels of a known shape; "
                                                "see --list-templates"};
    }
    return *sheet;
}
