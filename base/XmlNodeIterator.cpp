/*
 * Steps through the node list by index and wraps a node only when it is dereferenced.
 */
#include "base/XmlNodeIterator.h"

#include <stdexcept>

CXmlNodeIterator::CXmlNodeIterator(const CXmlNodeWrapper::NodeList& nodes, int index)
    : m_nodes(nodes)
    , m_index(index)
{
}

const CXmlNodeWrapper& CXmlNodeIterator::operator*() const
{
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_nodes.size())
        throw std::out_of_range("XML node iterator is at the end");
    // Kept in a member so that the returned reference outlives the call; the next dereference
    // overwrites it.
    m_current = CXmlNodeWrapper(m_nodes[static_cast<size_t>(m_index)]);
    return m_current;
}

CXmlNodeIterator& CXmlNodeIterator::operator++()
{
    // With three nodes, index 2 goes to -1, and -1 stays -1.
    if (m_index < 0 || static_cast<size_t>(m_index) + 1 >= m_nodes.size())
        m_index = -1;
    else
        ++m_index;
    return *this;
}

CXmlNodeIterator CXmlNodeIterator::operator++(int)
{
    CXmlNodeIterator before = *this;
    ++*this;
    return before;
}
