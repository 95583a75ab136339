#pragma once

#include <cstddef>
#include <string>

#include "modules/rapidxml/LuaXmlDocument.h"

// Prints a tree as RapidXML's printer does with its default flags (each node
// on a line of its own, one tab per level, special characters as entities),
// with two differences that keep deep trees cheap: it walks the tree with a
// stack of its own instead of recursing, and a line is indented by at most
// kDeepestIndent tabs, so the text grows with the number of nodes and not
// with the square of the depth. Up to that depth the text is RapidXML's.
class XmlPrinter
{
public:
    static constexpr size_t kDeepestIndent = 64;

    static std::string Print(const XmlNode& top);
};
