/*
 * Folds case one byte at a time and evens out blanks, so that names typed differently compare as
 * equal text.
 */
#include "sheet/templates/template_names.hpp"

#include <cctype>

std::string lowerCase(std::string_view text) {
    std::string lower;
    for (char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::string normalName(std::string_view text) {
    std::string name;
    bool blankWaits = false;
    for (char c : lowerCase(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // The blank is held back until a further character comes, so none is left at the end.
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
