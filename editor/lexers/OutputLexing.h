#pragma once

#include "editor/lexers/Accessor.h"
#include "editor/lexers/LexerModules.h"

// What the line-oriented output lexers share.
namespace OutputLexing
{
// The names of the two keyword lists the output lexers declare (and never read).
extern const char* const wordListNames[];

// Colours complete lines through hook, or as plain output without one; a
// last line without a line end keeps its styles. (gcc and cppcheck.)
void ColouriseHookedLines(OutputColourFunction hook, Sci_PositionU startPos, Sci_Position length, Accessor& styler);

// Each "building" line opens a fold holding the lines after it. (gcc and cppcheck.)
void FoldBuildingLines(Sci_PositionU startPos, Sci_Position length, Accessor& styler);
}
