#include "workspace/SymbolOutlineReader.h"

#include <cstring>

#include "base/XmlDocumentWrapper.h"

namespace
{
using XmlReading::Node;

// Element names repeat from entry to entry ("function", "class", ...): the
// last one converted is reused while the next one is the same.
class CKindNames
{
public:
    const wxString& Of(const Node* node)
    {
        if (node->name_size() != m_raw.size() || std::memcmp(node->name(), m_raw.data(), m_raw.size()) != 0)
        {
            m_raw.assign(node->name(), node->name_size());
            XmlReading::TextInto(m_wide, node->name(), node->name_size());
        }
        return m_wide;
    }

private:
    std::string m_raw;
    wxString m_wide;
};

void ReadEntry(CSymbolItem& item, const Node* element, CKindNames& kinds)
{
    item.kind = kinds.Of(element);
    XmlReading::TextAttributeInto(item.name, element, "name", 4);
    item.line = XmlReading::IntAttribute(element, "line", 4);
    item.scope = XmlReading::Attribute(element, "local", 5) ? XmlReading::IntAttribute(element, "local", 5) : 0;
}

// The next node after `node` in document order below `root`, descending only
// into elements; null at the end.
const Node* NextInOrder(const Node* node, const Node* root)
{
    if (node->type() == rapidxml::node_element && node->first_node())
        return node->first_node();
    while (node != root && !node->next_sibling())
        node = node->parent();
    return node == root ? nullptr : node->next_sibling();
}
}

EXmlRead CSymbolOutlineReader::Read(const std::string& xml, std::vector<CSymbolItem>& entries)
{
    CXmlDocumentWrapper document;
    const EXmlRead result = XmlReading::Parse(document, xml);
    if (result != EXmlRead::Read)
        return result;
    const Node* root = document.AsNode().GetNode();
    CKindNames kinds;
    size_t count = 0;
    for (const Node* node = root->first_node(); node; node = NextInOrder(node, root))
    {
        if (node->type() != rapidxml::node_element)
            continue;
        if (count == entries.size())
            entries.emplace_back();
        ReadEntry(entries[count++], node, kinds);
    }
    entries.resize(count);
    return result;
}
