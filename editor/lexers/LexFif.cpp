// Lexer for find-in-files results: project lines ('-'), file lines, match
// lines (beginning with a blank: " line: [scope] text") and closing lines ('=').
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/OutputLexing.h"

namespace
{
// Colours find-in-files results line by line and folds them from those colours. The colouring pass
// keeps one state per line, first the line's opening character and then the last separator passed,
// and turns it into a style at the line end. The fold pass reads the style of each line's first
// character, so it needs the colouring done before it.
const int kUnset = -1;

int LineEndStyle(int state)
{
    switch (state)
    {
    case ':':
    case ' ':
    case '[':
    case ']':
        return SCLEX_FIF_MATCH;
    case '-':
        return SCLEX_FIF_PROJECT;
    case '=':
        return SCLEX_FIF_DEFAULT;
    default:
        return SCLEX_FIF_FILE;
    }
}

// The position of c, or of the blank after it when one follows within the range.
Sci_PositionU TakeBlankAfter(const Accessor& styler, Sci_PositionU i, Sci_PositionU end)
{
    return (i + 1 < end && styler[static_cast<Sci_Position>(i + 1)] == ' ') ? i + 1 : i;
}

void ColouriseFifDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    styler.StartAt(startPos, 31);
    styler.StartSegment(startPos);
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    int state = kUnset;
    for (Sci_PositionU i = startPos; i < end; ++i)
    {
        const char c = styler[static_cast<Sci_Position>(i)];
        if (state == kUnset)
            state = static_cast<unsigned char>(c);
        // For " 12: [f] x" the colon and its blank close the line-number part, the '[' that
        // follows sets the scope state, "[f] " becomes the scope, and "x" gets the match style at
        // the line end. Later colons change nothing, as the state is no longer a blank.
        if (c == ':' && state == ' ')
        {
            i = TakeBlankAfter(styler, i, end);
            styler.ColourTo(i, SCLEX_FIF_FILE_SHORT);
            state = (i + 1 < end && styler[static_cast<Sci_Position>(i + 1)] == '[') ? '[' : ':';
        }
        else if (c == ']' && state == '[')
        {
            i = TakeBlankAfter(styler, i, end);
            styler.ColourTo(i, SCLEX_FIF_SCOPE);
            state = ']';
        }
        else if (styler.IsLineEnd(static_cast<Sci_Position>(i)))
        {
            styler.ColourTo(i, LineEndStyle(state));
            state = kUnset;
        }
    }
}

// A header at level number: a header straight after the same header holds nothing.
void OpenHeader(Accessor& styler, Sci_Position line, int number, int& level)
{
    // Level can equal a header's only when taken from the line before, so line - 1 exists here. Of
    // two file lines in a row, the first loses its header flag.
    if (level == (number | QM_FOLDLEVELHEADERFLAG))
        styler.SetLevel(line - 1, number);
    level = number | QM_FOLDLEVELHEADERFLAG;
}

void FoldFifDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
    int level = line > 0 ? styler.LevelAt(line - 1) : QM_FOLDLEVELBASE;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    for (; static_cast<Sci_PositionU>(styler.LineStart(line)) < end; ++line)
    {
        switch (styler.StyleAt(styler.LineStart(line)))
        {
        case SCLEX_FIF_FILE:
            OpenHeader(styler, line, QM_FOLDLEVELBASE + 2, level);
            break;
        case SCLEX_FIF_PROJECT:
            OpenHeader(styler, line, QM_FOLDLEVELBASE + 1, level);
            break;
        case SCLEX_FIF_DEFAULT:
            level = QM_FOLDLEVELBASE;
            break;
        default:
            // Only the first line under a header goes one deeper: after a file header at base + 2,
            // the matches all stay at base + 3, since the flag is gone by the second.
            if (level & QM_FOLDLEVELHEADERFLAG)
                level = (level & QM_FOLDLEVELNUMBERMASK) + 1;
            break;
        }
        styler.SetLevel(line, level);
    }
}
}

const LexerModule lmFif(SCLEX_FIF, "fif", ColouriseFifDoc, FoldFifDoc, OutputLexing::wordListNames, 5);
