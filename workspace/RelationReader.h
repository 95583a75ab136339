#pragma once

#include <string>
#include <vector>

#include "workspace/RelationItem.h"
#include "workspace/XmlReading.h"

// Reads the relation XML that plugins hand to the relation view: the root is
// the document's first element (any name) with the base path in its `path`
// attribute; the hits are its direct children named exactly `item`, in
// order, with `path`, `line`, `symbol` and `text` ("" when missing; the line
// a decimal integer, -1 when missing or empty).
//
// Malformed text shows what came before the error. RapidXML keeps a root only
// once it is complete, so when the error lies inside the root, the text is
// cut after the last item completed before it and read again closed.
class CRelationReader
{
public:
    // Appends to `items`.
    static EXmlRead Read(const std::string& xml, wxString& basePath, std::vector<CRelationItem>& items);
};
