/*
 * Prints one line to standard error; percent signs in either text stay literal.
 */
#include "sheet/base/report.hpp"

#include <cstdio>

void report(const std::string& subject, const std::string& message) {
    std::fprintf(stderr, "tagsmith-sheet: %s: %s\n", subject.c_str(), message.c_str());
}
