/*
 * Runs one module over a range of a document, colouring first and folding after, with this
 * object's own keyword lists.
 */
#include "editor/lexers/LexerInstance.h"

#include "editor/lexers/Accessor.h"
#include "editor/lexers/LexerModule.h"

LexerInstance::LexerInstance(const LexerModule& module) : m_module(module)
{
    for (int i = 0; i < WordListCount; ++i)
        m_listPointers[i] = &m_lists[i];
}

bool LexerInstance::SetWordList(int index, const char* words)
{
    if (index < 0 || index >= WordListCount)
        return false;
    return m_lists[index].Set(words);
}

void LexerInstance::Run(LexDocument& document, Sci_PositionU start, Sci_Position length, int initStyle, bool fold)
{
    if (length <= 0)
        return;
    Accessor styler(document, &m_styleBuffer);
    m_module.Lex(start, length, initStyle, m_listPointers, styler);
    // Pending styles are written out before folding, because a fold function may derive levels
    // from them, as OutputLexing::FoldBuildingLines does.
    styler.Flush();
    if (fold)
        m_module.Fold(start, length, initStyle, m_listPointers, styler);
}
