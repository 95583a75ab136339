#pragma once

#include <cstddef>
#include <functional>

#include "modules/rapidxml/LuaXmlDocument.h"

// RapidXML parses and prints recursively, one level of native stack per level
// of elements: a text or a tree nested deeply enough would overflow the stack
// and take the host program with it. Work on shallow documents runs where it
// is; deeper work runs on a thread of its own whose stack is sized for the
// depth (the caller waits, so Lua sees nothing of it). Only a depth for which
// no such stack can be had is refused.
class XmlNesting
{
public:
    // Levels run on the caller's stack; and the stack allowed per level,
    // several times what RapidXML's recursion takes in any build of ours.
    static constexpr size_t kDirectLevels = 1000;
    static constexpr size_t kBytesPerLevel = 1024;

    // Runs `work`, which recurses at most `levels` deep. Exceptions reach the
    // caller. Returns false, without running it, when no stack that deep can
    // be had.
    static bool Run(size_t levels, const std::function<void()>& work);

    // A bound of the element nesting RapidXML's parser can reach in `text`
    // (`length` characters followed by a NUL): the number of '<' as long as
    // a stack that deep can be had, else the nesting itself.
    static size_t OfText(const char* text, size_t length);

    // The depth of the tree below `node`.
    static size_t OfTree(const XmlNode& node);

private:
    static size_t Exactly(const char* text, size_t length);
};
