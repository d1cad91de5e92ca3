/*
 * Turns a file name into a one-line UTF-8 title: the last path component, with U+FFFD in place of
 * control characters and the separators U+2028 and U+2029.
 */
#include "sheet/document/document_title.hpp"

#include <glib.h>

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";

std::string baseName(const std::string& fileName) {
    std::string name = fileName;
    // Trailing slashes go first, so "a/b/" gives "b"; one character is always kept, so "/" stays
    // "/".
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos || name.size() == 1 ? name : name.substr(slash + 1);
}

} // namespace

std::string documentTitle(const std::string& fileName) {
    std::string name = baseName(fileName);
    // Makes the text valid UTF-8 first, which the character stepping below relies on; the new
    // string is freed after the loop.
    gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
    std::string title;
    for (const gchar* at = valid; *at != '\0'; at = g_utf8_next_char(at)) {
        gunichar character = g_utf8_get_char(at);
        bool breaksTheLine =
            g_unichar_iscntrl(character) || character == 0x2028 || character == 0x2029;
        if (breaksTheLine) {
            title += REPLACEMENT;
        } else {
            title.append(at, static_cast<std::size_t>(g_utf8_next_char(at) - at));
        }
    }
    g_free(valid);
    return title;
}
