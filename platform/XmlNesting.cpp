#include "platform/XmlNesting.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Position just past the first occurrence of the marker at or after `from`,
// or the end of the text.
size_t PastMarker(const char* text, size_t size, size_t from, const char* marker)
{
    const size_t length = std::strlen(marker);
    for (size_t i = from; i + length <= size; ++i)
    {
        if (std::memcmp(text + i, marker, length) == 0)
            return i + length;
    }
    return size;
}

bool StartsWith(const char* text, size_t size, size_t at, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return at + length <= size && std::memcmp(text + at, prefix, length) == 0;
}

// Character classes of the tag scan, by byte: looked up rather than
// searched for, since the scan passes over every character of every tag.
enum : unsigned char
{
    kBlank = 1,       // white space between names and attributes
    kNameEnd = 2,     // ends an element name: blank, '/', '>', '?'
    kAttributeEnd = 4 // ends an attribute name: blank, '!', '/', '<', '>', '=', '?'
};

struct CCharClasses
{
    unsigned char of[256] = {};
    CCharClasses()
    {
        for (unsigned char c : {' ', '\t', '\n', '\r'})
            of[c] |= kBlank | kNameEnd | kAttributeEnd;
        for (unsigned char c : {'/', '>', '?'})
            of[c] |= kNameEnd;
        for (unsigned char c : {'!', '/', '<', '>', '=', '?'})
            of[c] |= kAttributeEnd;
    }
};

const CCharClasses kClasses;

bool Is(char c, unsigned char charClass)
{
    return (kClasses.of[static_cast<unsigned char>(c)] & charClass) != 0;
}

bool IsBlank(char c)
{
    return Is(c, kBlank);
}

size_t SkipBlanks(const char* text, size_t size, size_t i)
{
    while (i < size && IsBlank(text[i]))
        ++i;
    return i;
}

// Where the parser stops reading, as a result of the scans below: the rest
// of the text is never parsed.
const size_t kParserStops = static_cast<size_t>(-1);

// Reads the start tag whose name begins at `from` as RapidXML reads it: the
// name, then name="value" pairs with either quote, then ">" or "/>".
// Returns the position past the tag, or kParserStops where RapidXML gives up.
size_t PastStartTag(const char* text, size_t size, size_t from, bool& selfClosing)
{
    size_t i = from;
    while (i < size && !Is(text[i], kNameEnd))
        ++i;
    for (;;)
    {
        i = SkipBlanks(text, size, i);
        if (i >= size)
            return kParserStops;
        const char c = text[i];
        if (c == '>' || (c == '/' && i + 1 < size && text[i + 1] == '>'))
        {
            selfClosing = c == '/';
            return i + (selfClosing ? 2 : 1);
        }
        if (std::strchr("!/<=?", c))
            return kParserStops;
        while (i < size && !Is(text[i], kAttributeEnd))
            ++i;
        i = SkipBlanks(text, size, i);
        if (i >= size || text[i] != '=')
            return kParserStops;
        i = SkipBlanks(text, size, i + 1);
        if (i >= size || (text[i] != '"' && text[i] != '\''))
            return kParserStops;
        const void* close = std::memchr(text + i + 1, text[i], size - i - 1);
        if (!close)
            return kParserStops;
        i = static_cast<size_t>(static_cast<const char*>(close) - text) + 1;
    }
}

// A document type declaration, with its internal subset in brackets.
size_t PastDoctype(const char* text, size_t size, size_t from)
{
    int brackets = 0;
    for (size_t i = from; i < size; ++i)
    {
        if (text[i] == '[')
            ++brackets;
        else if (text[i] == ']' && brackets > 0)
            --brackets;
        else if (text[i] == '>' && brackets == 0)
            return i + 1;
    }
    return size;
}

size_t PastCharacter(const char* text, size_t size, size_t from, char c)
{
    const void* found = std::memchr(text + from, c, size - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text) + 1 : size;
}
// Walks the element tags of the text as RapidXML meets them, up to where it
// would stop: opened(depth) after each start tag that opens a level (false
// ends the walk), ended(depth, end) after each end tag or empty-element tag,
// with the depth left and the position just past the tag.
template <class Opened, class Ended>
void WalkTags(const char* text, size_t size, Opened opened, Ended ended)
{
    size_t depth = 0;
    size_t i = 0;
    while (i < size)
    {
        const char* open = static_cast<const char*>(std::memchr(text + i, '<', size - i));
        if (!open)
            break;
        i = static_cast<size_t>(open - text);
        if (StartsWith(text, size, i, "<!--"))
            i = PastMarker(text, size, i + 4, "-->");
        else if (StartsWith(text, size, i, "<![CDATA["))
            i = PastMarker(text, size, i + 9, "]]>");
        else if (StartsWith(text, size, i, "<!DOCTYPE") && i + 9 < size && IsBlank(text[i + 9]))
            i = PastDoctype(text, size, i + 9);
        else if (StartsWith(text, size, i, "<!"))
            i = PastCharacter(text, size, i + 2, '>');
        else if (StartsWith(text, size, i, "<?"))
            i = PastMarker(text, size, i + 2, "?>");
        else if (StartsWith(text, size, i, "</"))
        {
            i = PastCharacter(text, size, i + 2, '>');
            if (depth > 0)
                --depth;
            ended(depth, i);
        }
        else
        {
            bool selfClosing = false;
            i = PastStartTag(text, size, i + 1, selfClosing);
            // Counted before the parser's verdict on the tag: it has taken
            // the level by then.
            if (!selfClosing && !opened(++depth))
                return;
            if (i == kParserStops)
                return;
            if (selfClosing)
                ended(depth, i);
        }
    }
}
}

bool CXmlNesting::IsWithinLimit(const char* text, size_t size, size_t limit)
{
    bool within = true;
    WalkTags(
        text, size, [&](size_t depth) { return within = depth <= limit; }, [](size_t, size_t) {});
    return within;
}

size_t CXmlNesting::Depth(const char* text, size_t size)
{
    size_t deepest = 0;
    WalkTags(
        text, size,
        [&](size_t depth) {
            deepest = depth > deepest ? depth : deepest;
            return true;
        },
        [](size_t, size_t) {});
    return deepest;
}

size_t CXmlNesting::EndOfLastCompleteChild(const char* text, size_t size, size_t stop)
{
    size_t last = 0;
    WalkTags(
        text, size, [](size_t) { return true; },
        [&](size_t depth, size_t end) {
            if (depth == 1 && end <= stop)
                last = end;
        });
    return last;
}
