#pragma once
// Attributes of the template files read as written. libxml2's own getters expand every
// entity reference in a value on each call, so that a small file of nested entities costs
// gigabytes; here nothing is expanded.

#include <optional>
#include <string>

#include <libxml/tree.h>

// The value of the attribute `name` of `node`, with character references (and &amp; and
// the like) resolved and any other entity reference kept as it stands ("&name;"). Nothing
// when the element has no such attribute.
std::optional<std::string> attributeAsWritten(const xmlNode* node, const char* name);
