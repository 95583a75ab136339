#pragma once

#include <cstddef>

// RapidXML, and the property tree's copy of it, parse one level of elements
// per level of recursion, so a document nested deep enough (a few hundred
// thousand levels fit in a small file) overflows the stack. Every document
// the program parses is measured first and refused beyond a bound that no
// real file comes near; the XML module measures with the same walk to size
// the stack it parses on.
class CXmlNesting
{
public:
    static constexpr size_t kLimit = 4000;

    // Whether no element in the text lies deeper than the limit. Comments,
    // CDATA sections, declarations and quoted attribute values are passed
    // over as the parsers pass over them; anything unclear counts as a level,
    // so the measure never comes out lower than the parsers' recursion.
    static bool IsWithinLimit(const char* text, size_t size, size_t limit = kLimit);

    // The deepest level the parsers can reach in the text, by the same walk.
    static size_t Depth(const char* text, size_t size);

    // RapidXML keeps a document's top-level element only once it is
    // complete, so an error inside the root loses the children it had
    // completed. This finds where the last of them ends (just past its end
    // tag) among the tags ending at or before `stop`, the parser's error
    // position; 0 when none had. Cutting the text there and closing the root
    // gives back what the parser had read.
    static size_t EndOfLastCompleteChild(const char* text, size_t size, size_t stop);
};
