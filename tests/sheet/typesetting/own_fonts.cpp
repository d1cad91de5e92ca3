/*
 * Builds a private fontconfig setup and runs the sheet program under it. Each family is looked up
 * with the machine's fontconfig, its file is linked into a folder of the test's own, and a
 * configuration is written that names only that folder and a cache beside it. The run gets that
 * configuration through its environment alone, so lookups in the test process still see the
 * machine's fonts.
 */
#include "typesetting/own_fonts.hpp"

#include <stdexcept>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/file_bytes.hpp"

namespace {

// The file of the family's regular font, as the machine's fontconfig finds it.
std::string fileOfFamily(const std::string& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    std::string path;
    // FcFontMatch returns the nearest font even when the family is not installed, so the name
    // found is compared with the one asked for. The strings belong to the match, so the path is
    // copied before it is destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        family == reinterpret_cast<const char*>(found)) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    if (path.empty()) {
        throw std::runtime_error("fontconfig has no font of the family " + family);
    }
    return path;
}

} // namespace

OwnFonts::OwnFonts(const std::vector<std::string>& families) {
    std::string folder = dir / "fonts";
    if (mkdir(folder.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + folder);
    }
    for (const std::string& family : families) {
        std::string file = fileOfFamily(family);
        // The link keeps the file's base name, so two families that lead to the same name make
        // symlink fail and the constructor throw.
        std::string link = folder + "/" + file.substr(file.rfind('/') + 1);
        if (symlink(file.c_str(), link.c_str()) != 0) {
            throw std::runtime_error("cannot link " + link);
        }
    }
    writeFileBytes(config, "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n"
                           "  <dir>" +
                               folder +
                               "</dir>\n"
                               "  <cachedir>" +
                               dir / "cache" +
                               "</cachedir>\n"
                               "</fontconfig>\n");
}

SheetRun runSheetWithFonts(const OwnFonts& fonts, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"env", "FONTCONFIG_FILE=" + fonts.config, TAGSMITH_SHEET_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(words);
}
