#pragma once
// The name that an operator types for a host path: drive C: and backslashes.

#include <algorithm>
#include <string>

inline std::string dosFormOf(const std::string& hostPath) {
    std::string name = "C:" + hostPath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Tables of names write "@" for a test's folder: `replacement` takes the place of the
// first one; any later "@" is a character of the name.
inline std::string expandFolder(std::string text, const std::string& replacement) {
    if (std::size_t at = text.find('@'); at != std::string::npos) {
        text.replace(at, 1, replacement);
    }
    return text;
}
