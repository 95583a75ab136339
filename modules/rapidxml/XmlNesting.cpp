/*
 * Measures how deeply elements nest, in raw XML text or in a built tree, without recursion, so
 * that the measuring itself cannot exhaust the stack. OfText scans once from '<' to '<', with
 * helpers that each return where to go on; OfTree keeps its own stack of nodes.
 */
#include "modules/rapidxml/XmlNesting.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The text after the first `terminator` at or after `text`, or the end.
const char* After(const char* text, const char* terminator)
{
    const char* found = std::strstr(text, terminator);
    // Without a terminator the rest of the text is skipped, which ends the scan.
    return found ? found + std::strlen(terminator) : text + std::strlen(text);
}

// The text after the '>' that ends a declaration such as <!DOCTYPE ...>,
// counting '[' ']' pairs of an internal subset as RapidXML does.
const char* AfterDeclaration(const char* text)
{
    int brackets = 0;
    for (; *text; ++text)
    {
        if (*text == '[')
            ++brackets;
        else if (*text == ']')
            --brackets;
        else if (*text == '>' && brackets <= 0)
            return text + 1;
    }
    return text;
}

// Past the '>' of a start tag, quoted attribute values skipped; whether the
// tag closes itself ("/>").
std::pair<const char*, bool> AfterStartTag(const char* text)
{
    char quote = 0;
    for (; *text; ++text)
    {
        if (quote)
        {
            // Only the same kind of quote closes a value, so the '>' in b="x>y" does not end the
            // tag.
            if (*text == quote)
                quote = 0;
        }
        else if (*text == '"' || *text == '\'')
        {
            quote = *text;
        }
        else if (*text == '>')
        {
            return {text + 1, text[-1] == '/'};
        }
    }
    return {text, false};
}
}

size_t XmlNesting::OfText(const char* text)
{
    size_t depth = 0;
    size_t deepest = 0;
    while (*text)
    {
        if (*text != '<')
        {
            ++text;
            continue;
        }
        if (std::strncmp(text, "<!--", 4) == 0)
            text = After(text + 4, "-->");
        else if (std::strncmp(text, "<![CDATA[", 9) == 0)
            text = After(text + 9, "]]>");
        else if (text[1] == '?')
            text = After(text + 2, "?>");
        else if (text[1] == '!')
            text = AfterDeclaration(text + 2);
        else if (text[1] == '/')
        {
            // A stray end tag at depth 0 must not wrap the unsigned count.
            depth -= depth > 0;
            text += 2;
        }
        else
        {
            const auto [next, closed] = AfterStartTag(text + 1);
            // <a><b/><c></c></a> gives 2: `a` is 1, `b` adds nothing, `c` is 2.
            if (!closed)
                deepest = std::max(deepest, ++depth);
            text = next;
        }
    }
    return deepest;
}

size_t XmlNesting::OfTree(const XmlNode& node)
{
    size_t deepest = 0;
    // The starting node is depth 0, so a node without children gives 0.
    std::vector<std::pair<const XmlNode*, size_t>> pending{{&node, 0}};
    while (!pending.empty())
    {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const XmlNode* child = current->first_node(); child; child = child->next_sibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}
