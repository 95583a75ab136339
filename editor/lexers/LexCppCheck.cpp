// Lexer for static-checker output: the gcc lexer's rules with a hook of its own.
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/OutputLexing.h"

namespace
{
// Passes the work to OutputLexing: colouring hands over the stored hook with the range, folding
// takes the range alone, and the incoming style and word lists are ignored.
OutputColourFunction s_cppcheckColourFunc = nullptr;

void ColouriseCppCheckDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::ColouriseHookedLines(s_cppcheckColourFunc, startPos, length, styler);
}

void FoldCppCheckDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::FoldBuildingLines(startPos, length, styler);
}
}

// Replaces the one hook this lexer has; it takes effect from the next colouring call.
void SetCppCheckColourFunction(OutputColourFunction hook)
{
    s_cppcheckColourFunc = hook;
}

const LexerModule lmCppCheck(SCLEX_CPPCHECK, "cppcheck", ColouriseCppCheckDoc, FoldCppCheckDoc,
                             OutputLexing::wordListNames, 5);
