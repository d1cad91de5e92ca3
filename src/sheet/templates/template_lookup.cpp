/*
 * Looks up templates by full name, by part alone, or by likeness. Names on both sides go through
 * normalName before they are compared, so letter case and extra blanks do not matter. Results are
 * pointers into the database or, from closestNames, copies of the names.
 */
#include "sheet/templates/templates.hpp"

#include <algorithm>

#include "sheet/templates/template_names.hpp"

namespace {

// Counts the inserted, dropped or changed characters that turn one text into the other, keeping a
// single row of the table. After pass i, row[j] is the distance from the first i characters of one
// to the first j of other; "ab" against "b" gives [0, 1], [1, 1], [2, 1], so 1.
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

} // namespace

std::string templateName(const SheetTemplate& sheet) {
    return sheet.brand + " " + sheet.part;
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
        // For "100" against "brand 100" the full name is 6 away and the part 0 + 1, so 1 is kept
        // and only an exact full name ranks better.
        std::size_t distance = std::min(editDistance(wanted, normalName(templateName(sheet))),
                                        editDistance(wanted, normalName(sheet.part)) + 1);
        ranked.emplace_back(distance, templateName(sheet));
    }
    // Stable, so equal distances keep the database's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size() && names.size() < count; ++i) {
        names.push_back(ranked[i].second);
    }
    return names;
}
