/*
 * Reads and edits the tree through a handle on one RapidXML node. Names and values pass through
 * RapidXMLWrapper in both directions. RapidXML stores only pointers, so text written to the tree
 * is first copied into the document's pool by CopyToPool. On a null handle, lookups give empty
 * results, GetIntValue gives -1 and edits do nothing.
 */
#include "base/XmlNodeWrapper.h"

#include <climits>
#include <cwctype>

#include "base/RapidXMLWrapper.h"

namespace
{
using Node = CXmlNodeWrapper::Node;

// Like the two helpers below, matches the whole name, case-sensitively, which is RapidXML's
// default.
Node* FirstChild(Node* parent, const std::string& name)
{
    return parent->first_node(name.data(), name.size());
}

Node* NextSibling(Node* node, const std::string& name)
{
    return node->next_sibling(name.data(), name.size());
}

rapidxml::xml_attribute<char>* FindAttribute(Node* node, const std::string& name)
{
    return node->first_attribute(name.data(), name.size());
}

// The runtime's wide-string-to-integer reading: blanks, optional sign, digits.
int ParseLeadingInt(const wchar_t* text)
{
    // Reading stops at the first character that is no digit: " -7x" gives -7, and "abc" gives 0.
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
    {
        value = value * 10 + (*text - L'0');
        // Held at 2147483648 after each digit, so a long run of digits cannot overflow. That is
        // one over INT_MAX, so that -2147483648 can still be reached; the positive side is cut to
        // INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}
}

char* CXmlNodeWrapper::CopyToPool(const std::string& text) const
{
    // The callers have checked m_node. A node that hangs under no document has no pool, hence the
    // null result.
    rapidxml::xml_document<char>* document = m_node->document();
    if (!document)
        return nullptr;
    return document->allocate_string(text.c_str(), text.size() + 1);
}

CXmlNodeWrapper CXmlNodeWrapper::FindNode(const wxString& name) const
{
    if (!m_node)
        return CXmlNodeWrapper();
    return CXmlNodeWrapper(FirstChild(m_node, RapidXMLWrapper::narrow(name)));
}

CXmlNodeWrapper::NodeList CXmlNodeWrapper::FindNodes(const wxString& name) const
{
    NodeList nodes;
    if (!m_node)
        return nodes;
    const std::string narrowName = RapidXMLWrapper::narrow(name);
    // Collects pointers to the matching direct children in document order, not copies of them.
    for (Node* child = FirstChild(m_node, narrowName); child; child = NextSibling(child, narrowName))
        nodes.push_back(child);
    return nodes;
}

CXmlNodeWrapper::NodeList CXmlNodeWrapper::ChildNodes() const
{
    NodeList nodes;
    if (!m_node)
        return nodes;
    // Takes children of every type, text nodes as well as elements.
    for (Node* child = m_node->first_node(); child; child = child->next_sibling())
        nodes.push_back(child);
    return nodes;
}

wxString CXmlNodeWrapper::GetValue(const wxString& attribute) const
{
    if (!m_node)
        return wxString();
    const rapidxml::xml_attribute<char>* found = FindAttribute(m_node, RapidXMLWrapper::narrow(attribute));
    // A missing attribute and an empty one read the same.
    return found ? RapidXMLWrapper::widen(found->value()) : wxString();
}

int CXmlNodeWrapper::GetIntValue(const wxString& attribute) const
{
    const wxString value = GetValue(attribute);
    // A stored "-1" cannot be told from a missing or empty attribute.
    if (value.empty())
        return -1;
    return ParseLeadingInt(value.wc_str());
}

void CXmlNodeWrapper::SetValue(const wxString& attribute, const wxString& value)
{
    if (!m_node)
        return;
    char* copy = CopyToPool(RapidXMLWrapper::narrow(value));
    if (!copy)
        return;
    const std::string narrowName = RapidXMLWrapper::narrow(attribute);
    if (rapidxml::xml_attribute<char>* existing = FindAttribute(m_node, narrowName))
    {
        // The attribute keeps its place among the others; its old text stays in the pool until the
        // document is cleared.
        existing->value(copy);
        return;
    }
    char* nameCopy = CopyToPool(narrowName);
    // The name is copied too, since narrowName ends with this call. document() is not null here,
    // or the first CopyToPool would have returned null.
    m_node->append_attribute(m_node->document()->allocate_attribute(nameCopy, copy));
}

wxString CXmlNodeWrapper::GetText() const
{
    // For a parsed element this is its first piece of text: `<a>x<b/>y</a>` gives "x".
    return m_node ? RapidXMLWrapper::widen(m_node->value()) : wxString();
}

void CXmlNodeWrapper::SetText(const wxString& text)
{
    if (!m_node)
        return;
    if (char* copy = CopyToPool(RapidXMLWrapper::narrow(text)))
        m_node->value(copy);
}

CXmlNodeWrapper CXmlNodeWrapper::AppendNode(const wxString& name, rapidxml::node_type type)
{
    if (!m_node)
        return CXmlNodeWrapper();
    char* nameCopy = CopyToPool(RapidXMLWrapper::narrow(name));
    if (!nameCopy)
        return CXmlNodeWrapper();
    // The new node comes from the same pool as its name and becomes the last child.
    Node* child = m_node->document()->allocate_node(type, nameCopy);
    m_node->append_node(child);
    return CXmlNodeWrapper(child);
}

void CXmlNodeWrapper::RemoveNodes(const wxString& name)
{
    if (!m_node)
        return;
    const std::string narrowName = RapidXMLWrapper::narrow(name);
    Node* found = FirstChild(m_node, narrowName);
    while (found)
    {
        // Taken before the removal, because a removed node has no parent and can no longer be
        // asked for its sibling.
        Node* next = NextSibling(found, narrowName);
        m_node->remove_node(found);
        found = next;
    }
}
