// Lexers for compiler and build output (gcc) and for static-checker output
// (cppcheck): one set of rules, each lexer with a colour hook of its own, so
// a plugin can read the two kinds of output differently.
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/OutputLexing.h"

namespace
{
OutputColourFunction s_gccColourFunc = nullptr;
OutputColourFunction s_cppcheckColourFunc = nullptr;

// A lexer function takes no context, so each hook gets its own instance.
template <OutputColourFunction* hook>
void ColouriseHookedDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::ColouriseHookedLines(*hook, startPos, length, styler);
}

void FoldHookedDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    OutputLexing::FoldBuildingLines(startPos, length, styler);
}
}

void SetGccColourFunction(OutputColourFunction hook)
{
    s_gccColourFunc = hook;
}

void SetCppCheckColourFunction(OutputColourFunction hook)
{
    s_cppcheckColourFunc = hook;
}

const LexerModule lmGcc(SCLEX_GCC, "gcc", ColouriseHookedDoc<&s_gccColourFunc>, FoldHookedDoc,
                        OutputLexing::wordListNames, 5);
const LexerModule lmCppCheck(SCLEX_CPPCHECK, "cppcheck", ColouriseHookedDoc<&s_cppcheckColourFunc>, FoldHookedDoc,
                             OutputLexing::wordListNames, 5);
