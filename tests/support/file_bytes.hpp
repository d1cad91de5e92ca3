#pragma once
// Whole files as byte strings, for comparing what the program wrote.

#include <string>

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
