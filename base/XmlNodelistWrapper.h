#pragma once

#include <cstddef>

#include "base/XmlNodeIterator.h"
#include "base/XmlNodeWrapper.h"

// A list of nodes of one document, as FindNodes or ChildNodes return them.
// The list keeps its own copy of the node pointers; the nodes belong to the
// document.
class CXmlNodelistWrapper
{
public:
    CXmlNodelistWrapper() = default;
    CXmlNodelistWrapper(const CXmlNodeWrapper::NodeList& nodes) : m_nodes(nodes) {}
    virtual ~CXmlNodelistWrapper() = default;

    size_t size() const { return m_nodes.size(); }

    // A null handle for an empty list; std::out_of_range for an index at or
    // past the end of a non-empty one.
    CXmlNodeWrapper& item(size_t index);

    CXmlNodeIterator begin() const;
    CXmlNodeIterator end() const;

private:
    CXmlNodeWrapper m_current;
    CXmlNodeWrapper::NodeList m_nodes;
};
