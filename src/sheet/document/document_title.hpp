#pragma once
// The title a document carries (in the PDF's information, in PostScript's %%Title).

#include <string>

// The file's base name as one line of valid UTF-8: bytes that are not text and control
// characters (line ends among them) become U+FFFD.
std::string documentTitle(const std::string& fileName);
