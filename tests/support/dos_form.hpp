#pragma once
// The name that an operator types for a host path: drive C: and backslashes.

#include <algorithm>
#include <string>

inline std::string dosFormOf(const std::string& hostPath) {
    std::string name = "C:" + hostPath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Tables of names write a leading "@" for a test's folder: `replacement` takes its place.
inline std::string expandFolder(const std::string& text, const std::string& replacement) {
    return !text.empty() && text[0] == '@' ? replacement + text.substr(1) : text;
}
