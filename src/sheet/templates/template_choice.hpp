#pragma once
// The sheet the labels go on, chosen by the name given with --template.

#include <string>

#include "sheet/templates/templates.hpp"

constexpr const char* DEFAULT_TEMPLATE = "Avery 5160";

// The template by its brand and part, or by its part alone where only one sheet has it.
// Throws a SheetError (status 1) naming --template for a name of no sheet (with the closest
// names), of several, or of a sheet that cannot take the labels.
const SheetTemplate& chosenSheet(const TemplateDatabase& database, const std::string& name);
