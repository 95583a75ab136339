#pragma once

#include <cstddef>

// RapidXML, and the property tree's copy of it, parse one level of elements
// per level of recursion, so a document nested deep enough (a few hundred
// thousand levels fit in a small file) overflows the stack. Every document
// the program parses is measured first and refused beyond a bound that no
// real file comes near.
class CXmlNesting
{
public:
    static constexpr size_t kLimit = 4000;

    // Whether no element in the text lies deeper than the limit. Comments,
    // CDATA sections, declarations and quoted attribute values are passed
    // over as the parsers pass over them; anything unclear counts as a level,
    // so the measure never comes out lower than the parsers' recursion.
    static bool IsWithinLimit(const char* text, size_t size, size_t limit = kLimit);
};
