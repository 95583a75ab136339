#pragma once

#include <string>
#include <string_view>
#include <vector>

// The functions of one source text, nested by the lines they start on.
//
// Entries arrive in the order the parser completes them, so an inner function
// comes before the function that contains it. Adding an entry on line L looks
// for the first top-level entry whose line is greater than L: the new entry
// takes its place and that entry, with all that follow it, become the new
// entry's children; with none greater, the new entry is appended. Entries on
// the same line stay siblings.
//
// That rule keeps the top-level chain ordered by line, so the first greater
// entry is found from the end of the chain, and every entry is passed over at
// most once before it moves below another: adding is amortised constant time.
class OutlineTree
{
public:
    OutlineTree() = default;
    OutlineTree(const OutlineTree&) = delete;
    OutlineTree& operator=(const OutlineTree&) = delete;

    void Add(std::string_view name, int line, bool local);

    // The outline as the symbol view reads it:
    //   <functions>
    //   <function name='n' line='1' local='0'>   (with children, then </function>)
    //   <function name='m' line='2' local='1' /> (without)
    //   </functions>
    // Names go in unescaped: they hold only name characters, '.' and ':'.
    // An outline cut short by a failure names it, and the line it met it on,
    // in the root: <functions error='syntax error' line='9'>.
    std::string ToXml() const;
    std::string ToXml(std::string_view failure, int line) const;

private:
    struct Entry
    {
        std::string_view name;
        int line;
        bool local;
        int firstChild;
        int nextSibling;
    };

    void AppendOpening(std::string& xml, const Entry& entry, bool withChildren) const;
    void AppendEntries(std::string& xml) const;

    std::vector<Entry> m_entries;
    std::vector<int> m_topLevel;
};
