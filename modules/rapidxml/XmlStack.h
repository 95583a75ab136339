#pragma once

#include <cstddef>
#include <functional>

// RapidXML parses recursively, one level of native stack per level of
// elements: a text nested deeply enough would overflow the stack and take the
// host program with it. Shallow work runs where it is; deeper work runs on a
// thread of its own whose stack is sized for the depth (the caller waits, so
// Lua sees nothing of it). Whether work is refused depends on its depth
// alone: beyond kDeepestLevels it is, below it never.
class XmlStack
{
public:
    // Levels run on the caller's stack; and the stack allowed per level,
    // several times what RapidXML's recursion takes in any build of ours.
    static constexpr size_t kDirectLevels = 1000;
    static constexpr size_t kBytesPerLevel = 1024;
    // The deepest work run at all: a gigabyte of stack, address space only,
    // since a thread touches no more of its stack than the work's real depth.
    static constexpr size_t kDeepestLevels = (size_t(1) << 30) / kBytesPerLevel - 64;

    // Runs `work`, which recurses at most `levels` deep. Exceptions reach the
    // caller; so does std::bad_alloc when no thread with the stack it needs
    // can be had. Returns false, without running it, beyond kDeepestLevels.
    static bool Run(size_t levels, const std::function<void()>& work);
};
