// Lexer for compiler and build output.
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/OutputLexing.h"

namespace
{
// Forwards to OutputLexing, giving it the hook stored here for colouring and just the range for
// folding; the incoming style and word lists play no part.
OutputColourFunction s_gccColourFunc = nullptr;

void ColouriseGccDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::ColouriseHookedLines(s_gccColourFunc, startPos, length, styler);
}

void FoldGccDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::FoldBuildingLines(startPos, length, styler);
}
}

// The hook is read at each colouring call, so a change needs no new registration.
void SetGccColourFunction(OutputColourFunction hook)
{
    s_gccColourFunc = hook;
}

const LexerModule lmGcc(SCLEX_GCC, "gcc", ColouriseGccDoc, FoldGccDoc, OutputLexing::wordListNames, 5);
