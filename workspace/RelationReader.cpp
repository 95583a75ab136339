/*
 * Turns relation XML into a base path and a list of hits. The text is parsed once as it stands,
 * and only a result without a root leads to a second parse of a shortened copy. The outputs are
 * filled only after a successful parse.
 */
#include "workspace/RelationReader.h"

#include "platform/XmlNesting.h"
#include "base/XmlDocumentWrapper.h"

namespace
{
// A root left open by an error, closed after the items it had completed.
// RapidXML does not check end-tag names, so any closing tag does.
EXmlRead ReadCompletedItems(CXmlDocumentWrapper& document, const std::string& xml)
{
    const size_t errorAt = document.ErrorOffset();
    // Without an error position there is no place to cut, so the first result stands.
    if (errorAt == std::string::npos)
        return EXmlRead::NoRoot;
    const size_t end = CXmlNesting::EndOfLastCompleteChild(xml.data(), xml.size(), errorAt);
    if (end == 0)
        return EXmlRead::NoRoot;
    // For example, "<r><item/><item" is cut to "<r><item/>" and parsed as "<r><item/></r>".
    return XmlReading::Parse(document, xml.substr(0, end) + "</r>");
}
}

EXmlRead CRelationReader::Read(const std::string& xml, wxString& basePath, std::vector<CRelationItem>& items)
{
    CXmlDocumentWrapper document;
    EXmlRead result = XmlReading::Parse(document, xml);
    if (result == EXmlRead::NoRoot)
        result = ReadCompletedItems(document, xml);
    if (result != EXmlRead::Read)
        return result;
    const XmlReading::Node* root = document.AsNode().GetNode();
    // The number after each name is its length and must change with it.
    basePath = XmlReading::TextAttribute(root, "path", 4);
    for (const XmlReading::Node* item = root->first_node("item", 4); item; item = item->next_sibling("item", 4))
    {
        if (item->type() != rapidxml::node_element)
            continue;
        CRelationItem hit;
        hit.path = XmlReading::TextAttribute(item, "path", 4);
        hit.line = XmlReading::IntAttribute(item, "line", 4);
        hit.symbol = XmlReading::TextAttribute(item, "symbol", 6);
        hit.text = XmlReading::TextAttribute(item, "text", 4);
        items.push_back(hit);
    }
    return result;
}
