#include "modules/parlune/OutlineTree.h"

#include <charconv>

namespace
{
constexpr int kNone = -1;

void AppendNumber(std::string& xml, int number)
{
    char digits[16];
    xml.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}
}

// The top-level entries are chained by their sibling links as well, so the
// entries that move below a new one keep their chain as it is.
void OutlineTree::Add(std::string_view name, int line, bool local)
{
    const int added = static_cast<int>(m_entries.size());
    m_entries.push_back({name, line, local, kNone, kNone});

    size_t first = m_topLevel.size();
    while (first > 0 && m_entries[m_topLevel[first - 1]].line > line)
        --first;
    if (first < m_topLevel.size())
    {
        m_entries[added].firstChild = m_topLevel[first];
        m_topLevel.resize(first);
    }
    if (!m_topLevel.empty())
        m_entries[m_topLevel.back()].nextSibling = added;
    m_topLevel.push_back(added);
}

void OutlineTree::AppendOpening(std::string& xml, const Entry& entry, bool withChildren) const
{
    xml += "<function name='";
    xml.append(entry.name.data(), entry.name.size());
    xml += "' line='";
    AppendNumber(xml, entry.line);
    xml += entry.local ? "' local='1'" : "' local='0'";
    xml += withChildren ? ">\n" : " />\n";
}

// Depth-first, with an explicit stack of the entries whose closing tag is
// still owed: nesting is as deep as the source's, and the native stack stays
// flat whatever the input.
std::string OutlineTree::ToXml() const
{
    std::string xml = "<functions>\n";
    AppendEntries(xml);
    return xml;
}

std::string OutlineTree::ToXml(std::string_view failure, int line) const
{
    std::string xml = "<functions error='";
    xml.append(failure.data(), failure.size());
    xml += "' line='";
    AppendNumber(xml, line);
    xml += "'>\n";
    AppendEntries(xml);
    return xml;
}

void OutlineTree::AppendEntries(std::string& xml) const
{
    xml.reserve(xml.size() + 64 * m_entries.size() + 32);
    std::vector<int> open;
    int current = m_topLevel.empty() ? kNone : m_topLevel.front();
    while (current != kNone || !open.empty())
    {
        if (current == kNone)
        {
            xml += "</function>\n";
            current = m_entries[open.back()].nextSibling;
            open.pop_back();
            continue;
        }
        const Entry& entry = m_entries[current];
        AppendOpening(xml, entry, entry.firstChild != kNone);
        if (entry.firstChild != kNone)
        {
            open.push_back(current);
            current = entry.firstChild;
        }
        else
        {
            current = entry.nextSibling;
        }
    }
    xml += "</functions>\n";
}
