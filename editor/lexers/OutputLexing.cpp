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
    Sci_PositionU lineStart = startPos;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    for (Sci_PositionU i = startPos; i < end; ++i)
    {
        // Only a hook reads the line's text.
        if (hook)
            line += styler[static_cast<Sci_Position>(i)];
        if (!IsLineEnd(styler, static_cast<Sci_Position>(i)))
            continue;
        if (!hook)
            styler.ColourTo(i, SCLEX_GCC_OUTPUT);
        else
        {
            unsigned int spanStart = 0;
            unsigned int spanLength = 0;
            const int style = hook(static_cast<int>(lineStart), line.c_str(), spanStart, spanLength);
            if (spanLength > 0)
            {
                styler.ColourTo(lineStart + spanStart - 1, style);
                styler.ColourTo(lineStart + spanStart + spanLength - 1, SCLEX_GCC_FILE_LINK);
            }
            styler.ColourTo(i, style);
        }
        line.clear();
        lineStart = i + 1;
    }
}

void FoldBuildingLines(Sci_PositionU startPos, Sci_Position length, Accessor& styler)
{
    Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
    int level = line > 0 ? styler.LevelAt(line - 1) : QM_FOLDLEVELBASE;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    for (; static_cast<Sci_PositionU>(styler.LineStart(line)) < end; ++line)
    {
        if (styler.StyleAt(styler.LineStart(line)) == SCLEX_GCC_BUILDING)
        {
            // A header straight after a header holds nothing.
            if (level == (QM_FOLDLEVELBASE | QM_FOLDLEVELHEADERFLAG))
                styler.SetLevel(line - 1, QM_FOLDLEVELBASE);
            level = QM_FOLDLEVELBASE | QM_FOLDLEVELHEADERFLAG;
        }
        else if (level & QM_FOLDLEVELHEADERFLAG)
            level = (level & QM_FOLDLEVELNUMBERMASK) + 1;
        styler.SetLevel(line, level);
    }
}
}
