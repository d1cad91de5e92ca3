#pragma once
// The name that an operator types for a host path: drive C: and backslashes.

#include <algorithm>
#include <string>

inline std::string dosFormOf(const std::string& hostPath) {
    std::string name = "C:" + hostPath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}
