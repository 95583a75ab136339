#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "base/XmlNodeWrapper.h"

// Walks a copy of a CXmlNodelistWrapper's nodes, so that standard algorithms
// (std::find_if and the like) can search a list. An index of -1 means "at the
// end"; two iterators are equal when their indexes are.
class CXmlNodeIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CXmlNodeWrapper;
    using difference_type = std::ptrdiff_t;
    using pointer = const CXmlNodeWrapper*;
    using reference = const CXmlNodeWrapper&;

    CXmlNodeIterator(const CXmlNodeWrapper::NodeList& nodes, int index);

    // Throws std::out_of_range at the end.
    const CXmlNodeWrapper& operator*() const;
    const CXmlNodeWrapper* operator->() const { return &**this; }

    CXmlNodeIterator& operator++();
    CXmlNodeIterator operator++(int);

    bool operator==(const CXmlNodeIterator& other) const { return m_index == other.m_index; }
    bool operator!=(const CXmlNodeIterator& other) const { return m_index != other.m_index; }

private:
    CXmlNodeWrapper::NodeList m_nodes;
    int m_index;
    mutable CXmlNodeWrapper m_current;
};
