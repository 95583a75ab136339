#pragma once

#include <string>

#include "editor/lexers/Accessor.h"
#include "editor/lexers/WordList.h"

// The form of every colouring and folding function: the range, the style in
// force before it, the keyword lists and the document.
using LexerFunction = void (*)(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                               Accessor& styler);

// One lexer of the program: its number and name (how plugins select it), its
// colouring and folding functions and the names of the keyword lists it declares.
class LexerModule
{
public:
    // wordListNames ends with a null pointer.
    LexerModule(int language, const char* name, LexerFunction colourise, LexerFunction fold,
                const char* const wordListNames[], int styleBits);

    int GetLanguage() const { return m_language; }
    const char* GetName() const { return m_name; }
    int GetStyleBitsNeeded() const { return m_styleBits; }

    int GetNumWordLists() const { return m_wordListCount; }
    // The list names, one a line, as the editing component reports them.
    std::string DescribeWordListSets() const;

    void Lex(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
             Accessor& styler) const;
    void Fold(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
              Accessor& styler) const;

private:
    int m_language;
    const char* m_name;
    LexerFunction m_colourise;
    LexerFunction m_fold;
    const char* const* m_wordListNames;
    int m_wordListCount;
    int m_styleBits;
};
