#pragma once

#include <string>
#include <vector>
#include <rapidxml.hpp>
#include <wx/string.h>

// A handle on one node of a CXmlDocumentWrapper's document, working in wide
// strings. The handle owns nothing; a null handle stands for "no node" and
// every operation on it is harmless and returns an empty result.
class CXmlNodeWrapper
{
public:
    using Node = rapidxml::xml_node<char>;
    using NodeList = std::vector<Node*>;

    CXmlNodeWrapper(Node* node = nullptr) : m_node(node) {}

    bool IsNull() const { return m_node == nullptr; }
    Node* GetNode() const { return m_node; }
    bool operator==(const CXmlNodeWrapper& other) const { return m_node == other.m_node; }
    bool operator!=(const CXmlNodeWrapper& other) const { return m_node != other.m_node; }

    // Names are compared byte for byte after narrowing, case-sensitively.
    CXmlNodeWrapper FindNode(const wxString& name) const;
    NodeList FindNodes(const wxString& name) const;
    NodeList ChildNodes() const;

    // Attributes. GetIntValue reads leading blanks, a sign and decimal digits
    // up to the first other character (0 without digits); -1 when the
    // attribute is missing or empty.
    wxString GetValue(const wxString& attribute) const;
    int GetIntValue(const wxString& attribute) const;
    void SetValue(const wxString& attribute, const wxString& value);

    // The node's own value: an element's first text child, a CDATA section's content.
    wxString GetText() const;
    void SetText(const wxString& text);

    // Creates a child of the given kind (node_element, node_cdata, node_data)
    // and appends it after the existing children.
    CXmlNodeWrapper AppendNode(const wxString& name, rapidxml::node_type type = rapidxml::node_element);

    // Unlinks every direct child with the name; the nodes stay in the
    // document's pool until the document goes.
    void RemoveNodes(const wxString& name);

private:
    // Copies narrow text into the owning document's pool; null when the node
    // is no longer part of a document.
    char* CopyToPool(const std::string& text) const;

    Node* m_node;
};
