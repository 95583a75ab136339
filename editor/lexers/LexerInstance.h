#pragma once

#include <vector>

#include "editor/lexers/LexDocument.h"
#include "editor/lexers/WordList.h"

class LexerModule;

// One of the program's lexers in use on one document: the module and the
// keyword lists given to it.
class LexerInstance
{
public:
    static const int WordListCount = 9;

    explicit LexerInstance(const LexerModule& module);
    LexerInstance(const LexerInstance&) = delete;
    LexerInstance& operator=(const LexerInstance&) = delete;

    const LexerModule& Module() const { return m_module; }

    // Returns whether the list changed; numbers outside 0-8 are ignored.
    bool SetWordList(int index, const char* words);

    // Colours [start, start + length) and, when fold is set, folds it.
    void Run(LexDocument& document, Sci_PositionU start, Sci_Position length, int initStyle, bool fold);

private:
    const LexerModule& m_module;
    WordList m_lists[WordListCount];
    WordList* m_listPointers[WordListCount];
    std::vector<char> m_styleBuffer;
};
