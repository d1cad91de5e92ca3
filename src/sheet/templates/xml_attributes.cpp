/*
 * Finds an element's attribute by name in a libxml2 tree and rebuilds its value from the
 * attribute's child nodes, leaving entity references unexpanded.
 */
#include "sheet/templates/xml_attributes.hpp"

namespace {

const char* textOf(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

std::string valueOf(const xmlAttr* attribute) {
    std::string value;
    for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
        if (part->type == XML_TEXT_NODE && part->content != nullptr) {
            value += textOf(part->content);
        } else if (part->type == XML_ENTITY_REF_NODE) {
            // The node's name lacks its delimiters, so they are put back: text "a", reference "w",
            // text "b" give "a&w;b".
            value += std::string("&") + textOf(part->name) + ";";
        }
    }
    return value;
}

} // namespace

std::optional<std::string> attributeAsWritten(const xmlNode* node, const char* name) {
    if (node->type != XML_ELEMENT_NODE) {
        return std::nullopt; // only elements have attributes
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        if (xmlStrEqual(attribute->name, reinterpret_cast<const xmlChar*>(name))) {
            // An attribute present but empty gives an empty string, which callers can tell from
            // nullopt.
            return valueOf(attribute);
        }
    }
    return std::nullopt;
}
