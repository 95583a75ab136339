/*
 * Splits a keyword text into sorted words and looks up single words and phrases among them. Set
 * cuts one copy of the text into null-terminated words and keeps pointers into it, with m_starts
 * giving the first word for each leading byte. Lookups test for an empty list before using
 * m_starts, since only Set fills it.
 */
#include "editor/lexers/WordList.h"

#include <algorithm>
#include <cstring>

namespace
{
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}

void WordList::Clear()
{
    m_text.clear();
    m_storage.clear();
    m_words.clear();
}

bool WordList::Set(const char* words)
{
    const std::string text = words ? words : "";
    if (text == m_text && (!m_words.empty() || text.empty()))
        return false;
    Clear();
    m_text = text;
    m_storage.assign(text.begin(), text.end());
    // The closing null goes in before any pointer is taken, because growing the block later could
    // move it.
    m_storage.push_back('\0');
    bool inWord = false;
    for (char& c : m_storage)
    {
        if (IsSeparator(c) || c == '\0')
        {
            c = '\0';
            inWord = false;
        }
        else if (!inWord)
        {
            m_words.push_back(&c);
            inWord = true;
        }
    }
    std::sort(m_words.begin(), m_words.end(),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    std::fill(std::begin(m_starts), std::end(m_starts), -1);
    // Going backwards leaves the lowest index for each byte: with "else", "end" and "if", the
    // entry for 'e' is set to 1 and then to 0.
    for (int i = static_cast<int>(m_words.size()) - 1; i >= 0; --i)
        m_starts[static_cast<unsigned char>(m_words[i][0])] = i;
    return true;
}

bool WordList::InList(const char* s) const
{
    if (m_words.empty() || !s || !*s)
        return false;
    const unsigned char first = static_cast<unsigned char>(s[0]);
    // Sorting keeps words with the same first byte together, so the scan ends at the first
    // different one; a start of -1 skips it.
    for (int j = m_starts[first]; j >= 0 && j < Length() && static_cast<unsigned char>(m_words[j][0]) == first; ++j)
    {
        if (std::strcmp(m_words[j] + 1, s + 1) == 0)
            return true;
    }
    return false;
}

bool WordList::InMultiWordsList(const char* text, char separator, bool& whole, bool& prefix,
                                const char*& rest) const
{
    whole = false;
    prefix = false;
    if (m_words.empty() || !text || !*text)
        return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    for (int j = m_starts[first]; j >= 0 && j < Length() && static_cast<unsigned char>(m_words[j][0]) == first; ++j)
    {
        if (whole && prefix)
            break;
        const char* entry = m_words[j] + 1;
        const char* t = text + 1;
        // With separator ':' and entry "end:if", the text "end if" is a whole match. The text
        // "end" stops at the separator and is a prefix, with rest at "if"; "en" is neither.
        while (*entry && (*entry == *t || (*entry == separator && *t == ' ')))
        {
            ++entry;
            ++t;
        }
        if (!*entry && !*t)
            whole = true;
        else if (!*t && *entry == separator)
        {
            prefix = true;
            rest = entry + 1;
        }
    }
    return whole || prefix;
}

bool WordList::InMultiWordsList(const char* text, char separator, bool& whole, bool& prefix) const
{
    const char* rest = nullptr;
    return InMultiWordsList(text, separator, whole, prefix, rest);
}
