/*
 * Parses the XML and appends one entry for each direct `symbol` element of the root; any parse
 * result but Read is handed back before `entries` is touched.
 */
#include "workspace/BrowseSymbolsReader.h"

#include "base/XmlDocumentWrapper.h"

EXmlRead CBrowseSymbolsReader::Read(const std::string& xml, std::vector<CSymbolEntry>& entries)
{
    CXmlDocumentWrapper document;
    const EXmlRead result = XmlReading::Parse(document, xml);
    if (result != EXmlRead::Read)
        return result;
    const XmlReading::Node* root = document.AsNode().GetNode();
    for (const XmlReading::Node* symbol = root->first_node("symbol", 6); symbol;
         symbol = symbol->next_sibling("symbol", 6))
    {
        // A processing instruction can carry the same name, so a match by name alone is not
        // enough.
        if (symbol->type() != rapidxml::node_element)
            continue;
        CSymbolEntry entry;
        entry.id = XmlReading::IntAttribute(symbol, "id", 2);
        entry.name = XmlReading::TextAttribute(symbol, "name", 4);
        entry.type = XmlReading::TextAttribute(symbol, "type", 4);
        entries.push_back(entry);
    }
    return result;
}
