// Lexer for version-control command output: each line is classified by its
// status letters.
#include <cstring>

#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/OutputLexing.h"

namespace
{
// Collects each line into a fixed buffer, picks one style from its first characters, and colours
// the whole line with it. The buffer is emptied after each line, so no state passes from one line
// to the next, and the module registers no fold function.
const int kLineBufferSize = 2048;

bool IsLeadingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

int ClassifySvnLine(const char* line, int length)
{
    while (length > 0 && IsLeadingSpace(*line))
    {
        ++line;
        --length;
    }
    // The tests below read up to line[2], so shorter text stops here. The length includes the line
    // end: "M" with a single newline counts two and gets the default style.
    if (length < 3)
        return SCLEX_SVN_DEFAULT;
    const char a = line[0];
    const char b = line[1];
    if (a == 'U' && b == ' ')
        return SCLEX_SVN_UPDATED;
    // Takes "_U " and "UU " as updated; a lone "U " was matched above.
    if ((a == '_' || a == 'U') && b == 'U' && line[2] == ' ')
        return SCLEX_SVN_UPDATED;
    if (b == ' ')
    {
        switch (a)
        {
        case 'C':
            return SCLEX_SVN_CONFLICT;
        case 'G':
        case 'M':
            return SCLEX_SVN_MERGED;
        case 'D':
            return SCLEX_SVN_DELETED;
        case 'A':
            return SCLEX_SVN_ADDED;
        default:
            break;
        }
    }
    if ((a == '=' && b == '=') || (a == '-' && b == '-'))
        return SCLEX_SVN_INFO;
    return SCLEX_SVN_DEFAULT;
}

void ColouriseSvnDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    styler.StartAt(startPos, 31);
    styler.StartSegment(startPos);
    char line[kLineBufferSize];
    int collected = 0;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    for (Sci_PositionU i = startPos; i < end; ++i)
    {
        // Collection stops at 2047 characters, which leaves the last byte of the buffer for the
        // terminator.
        line[collected++] = styler[static_cast<Sci_Position>(i)];
        // Longer lines are classified in pieces of one buffer each.
        if (styler.IsLineEnd(static_cast<Sci_Position>(i)) || collected == kLineBufferSize - 1)
        {
            line[collected] = '\0';
            styler.ColourTo(i, ClassifySvnLine(line, collected));
            collected = 0;
        }
    }
}
}

const LexerModule lmSvn(SCLEX_SVN, "svn", ColouriseSvnDoc, nullptr, OutputLexing::wordListNames, 5);
