/*
 * Ties a lexer's number, name and list names to its two functions, and passes Lex and Fold on to
 * whichever of them is set.
 */
#include "editor/lexers/LexerModule.h"

LexerModule::LexerModule(int language, const char* name, LexerFunction colourise, LexerFunction fold,
                         const char* const wordListNames[], int styleBits)
    : m_language(language),
      m_name(name),
      m_colourise(colourise),
      m_fold(fold),
      m_wordListNames(wordListNames),
      m_wordListCount(0),
      m_styleBits(styleBits)
{
    // Counting stops at the closing null pointer; a null array counts as no lists. The array is
    // not copied, so it must outlive the module.
    while (m_wordListNames && m_wordListNames[m_wordListCount])
        ++m_wordListCount;
}

std::string LexerModule::DescribeWordListSets() const
{
    std::string names;
    for (int i = 0; i < m_wordListCount; ++i)
    {
        // The break goes between names, so two names A and B give "A\nB" with nothing after B.
        if (i > 0)
            names += '\n';
        names += m_wordListNames[i];
    }
    return names;
}

void LexerModule::Lex(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                      Accessor& styler) const
{
    if (m_colourise)
        m_colourise(startPos, length, initStyle, keywordLists, styler);
}

void LexerModule::Fold(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                       Accessor& styler) const
{
    if (m_fold)
        m_fold(startPos, length, initStyle, keywordLists, styler);
}
