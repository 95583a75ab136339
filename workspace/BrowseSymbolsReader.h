#pragma once

#include <string>
#include <vector>

#include "workspace/SymbolEntry.h"
#include "workspace/XmlReading.h"

// Reads the local-symbols XML that the browse plugin answers: the direct
// children of the root (the document's first element, any name) named
// exactly `symbol`, in order, each with `id` (a decimal integer, -1 when
// missing or empty), `name` and `type` ("" when missing). Other children and
// anything nested deeper are ignored. Malformed text keeps what RapidXML
// completed before the error.
class CBrowseSymbolsReader
{
public:
    // Appends to `entries`.
    static EXmlRead Read(const std::string& xml, std::vector<CSymbolEntry>& entries);
};
