/*
 * Walks the lines of one label and stops at the first character for which fontFor finds no font.
 * The error is built and returned, not thrown, so the caller decides when it ends the run. The
 * fontconfig search for a family to suggest is slow, and runs only once a character has failed.
 */
#include "sheet/typesetting/glyph_check.hpp"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdio>

namespace {

bool isListed(const LabelFont& font, const char* family) {
    if (strcasecmp(family, font.family.c_str()) == 0) {
        return true;
    }
    for (const LaterFont& laterFont : font.later) {
        if (strcasecmp(family, laterFont.family.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

std::string listed(const LabelFont& font) {
    std::string names = font.family;
    for (const LaterFont& laterFont : font.later) {
        names += "," + laterFont.family;
    }
    return names;
}

// Of the installed fonts, in the order fontconfig would fall back to them from the first
// family, the first of a family not in the list that has the character; empty for none.
std::string familyWith(const LabelFont& font, gunichar character) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.family.c_str()));
    // Both substitutions must come before FcFontSort, which expects a pattern with the
    // configuration's rules and the defaults already filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string found;
    for (int i = 0; sorted != nullptr && i < sorted->nfont && found.empty(); ++i) {
        FcCharSet* characters = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            FcCharSetHasChar(characters, character) &&
            !isListed(font, reinterpret_cast<const char*>(family))) {
            // The name belongs to the pattern in the set, so it is copied before the set is
            // destroyed.
            found = reinterpret_cast<const char*>(family);
        }
    }
    if (sorted != nullptr) {
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return found;
}

SheetError characterFault(const LabelFont& font, const std::string& fileName, const Label& label,
                          std::size_t line, const std::string& text, const char* at) {
    gunichar character = g_utf8_get_char(at);
    // The longest result, "U+" with eight hex digits and the closing zero, takes 11 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    // The column counts characters from 1, not bytes: after "aé", which is three bytes, the next
    // character is at offset 2 and so in column 3.
    long column = g_utf8_pointer_to_offset(text.c_str(), at) + 1;
    std::string shown(at, static_cast<const char*>(g_utf8_next_char(at)));
    std::string found = familyWith(font, character);
    std::string where = found.empty() ? "no installed font has it" : found + " has it";
    return SheetError{BAD_INPUT, fileName,
                      "line " + std::to_string(fileLineOf(label, line)) + " (label " +
                          std::to_string(label.number) + "), column " + std::to_string(column) +
                          ": " + code + " \"" + shown + "\"" +
                          (font.later.empty() ? " is not in" : " is in none of") + " --font \"" +
                          listed(font) + "\"; " + where};
}

// Most text is printable ASCII, which the fonts were checked for once.
bool isPrintableAscii(char byte) {
    // The bytes of a multibyte UTF-8 character fail here whether char is signed or not: they are
    // either negative or at least 0x80.
    return byte >= ' ' && byte < 0x7F;
}

} // namespace

std::optional<SheetError> missingGlyph(LabelFont& font, const std::string& fileName,
                                       const Label& label) {
    for (std::size_t line = 0; line < label.lines.size(); ++line) {
        const std::string& text = label.lines[line];
        const char* at = text.c_str();
        while (*at != '\0') {
            // The shortcut holds only when the list draws the whole printable range; otherwise
            // even a letter goes through fontFor. Control characters always do.
            if (font.drawsAscii && isPrintableAscii(*at)) {
                ++at;
                continue;
            }
            if (fontFor(font, g_utf8_get_char(at)) == NO_FONT) {
                return characterFault(font, fileName, label, line, text, at);
            }
            // Steps over the whole UTF-8 sequence, so the text must be valid UTF-8 for `at` to
            // stay on character starts.
            at = g_utf8_next_char(at);
        }
    }
    return std::nullopt;
}
