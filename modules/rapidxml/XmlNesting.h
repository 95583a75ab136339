#pragma once

#include <cstddef>

#include "modules/rapidxml/LuaXmlDocument.h"

// RapidXML parses and prints recursively, one level of native stack per level
// of elements: a text or a tree nested deeply enough would overflow the stack
// and take the host program with it. Both are measured first, without
// recursion, and refused beyond a depth no real document comes near.
class XmlNesting
{
public:
    static constexpr size_t kLimit = 1000;

    // The deepest element nesting RapidXML's parser would reach in `text`
    // (NUL-terminated), skipping what it skips: comments, CDATA sections,
    // processing instructions, document type declarations with their
    // internal subset, and quoted attribute values.
    static size_t OfText(const char* text);

    // The depth of the tree below `node`.
    static size_t OfTree(const XmlNode& node);
};
