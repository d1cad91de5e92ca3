/*
 * Formats a size with %g, which drops trailing zeros.
 */
#include "sheet/typesetting/type_limits.hpp"

#include <cstdio>

std::string sizeInMessages(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", points);
    return text;
}
