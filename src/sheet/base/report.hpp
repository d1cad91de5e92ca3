#pragma once
// A line on standard error about a file or an option: "tagsmith-sheet: SUBJECT: MESSAGE".

#include <string>

void report(const std::string& subject, const std::string& message);
