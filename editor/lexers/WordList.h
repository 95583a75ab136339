#pragma once

#include <string>
#include <vector>

// A keyword list as plugins give it: words separated by blanks or line ends.
// Lookups go through the words sorted byte-wise, indexed by their first
// character, so a lookup only visits the words that share that character.
class WordList
{
public:
    WordList() = default;
    WordList(const WordList&) = delete;
    WordList& operator=(const WordList&) = delete;

    // Replaces the words; returns whether the list changed.
    bool Set(const char* words);
    void Clear();
    const std::string& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_words.size()); }

    // Whether s is one of the words.
    bool InList(const char* s) const;

    // Lookup of phrases: an entry joins its words with separator, and each
    // separator matches one blank in text. whole tells that an entry equals
    // text; prefix that an entry continues text past a separator, rest then
    // pointing just after that separator (in the list's own storage).
    bool InMultiWordsList(const char* text, char separator, bool& whole, bool& prefix, const char*& rest) const;
    bool InMultiWordsList(const char* text, char separator, bool& whole, bool& prefix) const;

private:
    std::string m_text;
    std::vector<char> m_storage;
    std::vector<const char*> m_words;
    int m_starts[256];
};
