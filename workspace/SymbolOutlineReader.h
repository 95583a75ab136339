#pragma once

#include <string>
#include <vector>

#include "workspace/SymbolItem.h"
#include "workspace/XmlReading.h"

// Reads the symbol outline XML that plugins hand to the symbol view.
//
// The root is the document's first element (any name; its attributes and any
// further top-level element are ignored). Every element below it, at any
// depth, gives one entry in document order, an element before its children:
// kind = the element's name, name = attribute `name` ("" when missing),
// line = attribute `line` as a decimal integer (-1 when missing or empty),
// scope = attribute `local` as a decimal integer (0 when missing, -1 when
// empty). Text, comments and the like are ignored.
//
// Malformed text keeps what RapidXML completed before the error: when that
// includes no root element, nothing is read. The walk is a loop, so the depth
// of an outline costs no stack.
class CSymbolOutlineReader
{
public:
    // `entries` is replaced only when the result is EXmlRead::Read; the
    // storage of the entries it held is reused.
    static EXmlRead Read(const std::string& xml, std::vector<CSymbolItem>& entries);
};
