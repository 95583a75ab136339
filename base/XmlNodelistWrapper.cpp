/*
 * Hands out nodes by index or by iterator; item() reuses one m_current slot, so a later call
 * changes what earlier returned references show.
 */
#include "base/XmlNodelistWrapper.h"

#include <stdexcept>

CXmlNodeWrapper& CXmlNodelistWrapper::item(size_t index)
{
    if (m_nodes.empty())
        m_current = CXmlNodeWrapper();
    else
        m_current = CXmlNodeWrapper(m_nodes.at(index));
    return m_current;
}

CXmlNodeIterator CXmlNodelistWrapper::begin() const
{
    return CXmlNodeIterator(m_nodes, m_nodes.empty() ? -1 : 0);
}

CXmlNodeIterator CXmlNodelistWrapper::end() const
{
    return CXmlNodeIterator(m_nodes, -1);
}
