/*
 * Colours and folds tool output a line at a time. The colouring pass gives each complete line the
 * style its hook returns, with an optional file-link span inside it. The folding pass reads the
 * style of each line's first character to find the lines that open folds, so it needs the
 * colouring to be in place.
 */
#include "editor/lexers/OutputLexing.h"

#include <string>

#include "editor/lexers/LexerIds.h"

namespace OutputLexing
{
const char* const wordListNames[] = {"Internal Commands", "External Commands", nullptr};

void ColouriseHookedLines(OutputColourFunction hook, Sci_PositionU startPos, Sci_Position length, Accessor& styler)
{
    styler.StartAt(startPos, 31);
    styler.StartSegment(startPos);
    std::string line;
    line.reserve(2048);
    Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    if (end > static_cast<Sci_PositionU>(styler.Length()))
        end = static_cast<Sci_PositionU>(styler.Length());
    for (Sci_PositionU lineStart = startPos; lineStart < end;)
    {
        const Sci_PositionU i = static_cast<Sci_PositionU>(
            styler.NextLineEnd(static_cast<Sci_Position>(lineStart), static_cast<Sci_Position>(end)));
        if (i >= end)
            break; // a last line without a line end keeps its styles
        if (!hook)
            styler.ColourTo(i, SCLEX_GCC_OUTPUT);
        else
        {
            // The copy includes the line end and gives the hook a null-terminated string; one
            // buffer serves all lines.
            line.assign(styler.Bytes(static_cast<Sci_Position>(lineStart)), i + 1 - lineStart);
            unsigned int spanStart = 0;
            unsigned int spanLength = 0;
            const int style = hook(static_cast<int>(lineStart), line.c_str(), spanStart, spanLength);
            if (spanLength > 0)
            {
                // ColourTo takes the last position of a run. With lineStart 100, spanStart 4 and
                // spanLength 6, the line's style runs to 103, the link style to 109, and the
                // line's style again to i.
                styler.ColourTo(lineStart + spanStart - 1, style);
                styler.ColourTo(lineStart + spanStart + spanLength - 1, SCLEX_GCC_FILE_LINK);
            }
            styler.ColourTo(i, style);
        }
        lineStart = i + 1;
    }
}

void FoldBuildingLines(Sci_PositionU startPos, Sci_Position length, Accessor& styler)
{
    Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
    // Taking up the previous line's level lets a range that begins inside a fold carry on in it.
    int level = line > 0 ? styler.LevelAt(line - 1) : QM_FOLDLEVELBASE;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    for (; static_cast<Sci_PositionU>(styler.LineStart(line)) < end; ++line)
    {
        if (styler.StyleAt(styler.LineStart(line)) == SCLEX_GCC_BUILDING)
        {
            // A header straight after a header holds nothing.
            if (level == (QM_FOLDLEVELBASE | QM_FOLDLEVELHEADERFLAG))
                styler.SetLevel(line - 1, QM_FOLDLEVELBASE);
            // The header stays at the base level. The next ordinary line drops the flag and gets
            // base + 1, which later lines repeat until another building line.
            level = QM_FOLDLEVELBASE | QM_FOLDLEVELHEADERFLAG;
        }
        else if (level & QM_FOLDLEVELHEADERFLAG)
            level = (level & QM_FOLDLEVELNUMBERMASK) + 1;
        styler.SetLevel(line, level);
    }
}
}
