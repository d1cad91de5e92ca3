#include "typesetting/own_fonts.hpp"

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "support/file_bytes.hpp"

namespace {

std::string fileOfFamily(const std::string& family) {
    SheetRun found = runCommand({"fc-match", "-f", "%{file}", family});
    if (found.exitCode != 0 || found.output.empty()) {
        throw std::runtime_error("fc-match finds no font for " + family);
    }
    return found.output;
}

} // namespace

OwnFonts::OwnFonts(const std::vector<std::string>& families) {
    std::string folder = dir / "fonts";
    if (mkdir(folder.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + folder);
    }
    for (const std::string& family : families) {
        std::string file = fileOfFamily(family);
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
