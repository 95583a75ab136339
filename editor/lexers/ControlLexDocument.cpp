/*
 * Answers a lexer's questions from an editing control, reading the text through a pointer and
 * length taken once at construction. Styles, fold levels, line states and properties go straight
 * to the control. Line positions go through a cache of consecutive line starts, which the first
 * LineFromPosition call seeds and LineStart extends by scanning the text. Until it is seeded, and
 * for lines before its first one, the control answers.
 */
#include "editor/lexers/ControlLexDocument.h"

#include <algorithm>
#include <wx/stc/stc.h>

#include "editor/lexers/LineEnds.h"

ControlLexDocument::ControlLexDocument(wxStyledTextCtrl& control)
    : m_control(control), m_text(control.GetCharacterPointer()), m_length(control.GetLength())
{
}

int ControlLexDocument::StyleAt(Sci_Position pos) const
{
    return m_control.GetStyleAt(pos);
}

void ControlLexDocument::SetStyles(Sci_Position start, Sci_Position length, const char* styles)
{
    m_control.StartStyling(start);
    m_control.SetStyleBytes(length, const_cast<char*>(styles));
}

bool ControlLexDocument::InCache(Sci_Position line) const
{
    return m_firstCachedLine >= 0 && line >= m_firstCachedLine &&
           line - m_firstCachedLine < static_cast<Sci_Position>(m_lineStarts.size());
}

void ControlLexDocument::ExtendCache(Sci_Position line) const
{
    if (m_firstCachedLine < 0)
    {
        m_firstCachedLine = line;
        m_lineStarts.push_back(m_control.PositionFromLine(line));
    }
    while (!m_cacheComplete && !InCache(line))
    {
        // The next line starts one past the end found. Reaching m_length means the last line is
        // already cached, and m_cacheComplete keeps later calls from scanning again.
        const Sci_Position end = LineEnds::NextLineEnd(m_text, m_length, m_lineStarts.back(), m_length);
        if (end >= m_length)
        {
            m_cacheComplete = true;
            break;
        }
        m_lineStarts.push_back(end + 1);
    }
}

Sci_Position ControlLexDocument::LineFromPosition(Sci_Position pos) const
{
    // The last cached start is left out, because where its line ends is not known here.
    if (m_firstCachedLine >= 0 && pos >= m_lineStarts.front() && pos < m_lineStarts.back())
    {
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), pos);
        return m_firstCachedLine + static_cast<Sci_Position>(it - m_lineStarts.begin()) - 1;
    }
    const Sci_Position line = m_control.LineFromPosition(pos);
    if (m_firstCachedLine < 0)
        ExtendCache(line);
    return line;
}

Sci_Position ControlLexDocument::LineStart(Sci_Position line) const
{
    if (line >= m_control.GetLineCount())
        return m_length;
    if (line < 0)
        return 0;
    if (m_firstCachedLine >= 0 && line >= m_firstCachedLine)
    {
        ExtendCache(line);
        if (InCache(line))
            return m_lineStarts[line - m_firstCachedLine];
    }
    return m_control.PositionFromLine(line);
}

int ControlLexDocument::GetLevel(Sci_Position line) const
{
    return m_control.GetFoldLevel(line);
}

void ControlLexDocument::SetLevel(Sci_Position line, int level)
{
    m_control.SetFoldLevel(line, level);
}

int ControlLexDocument::GetLineState(Sci_Position line) const
{
    return m_control.GetLineState(line);
}

// The control tells of a line state only when it changes.
void ControlLexDocument::SetLineState(Sci_Position line, int state)
{
    m_control.SetLineState(line, state);
}

int ControlLexDocument::GetPropertyInt(const char* key, int defaultValue) const
{
    return m_control.GetPropertyInt(wxString::FromUTF8(key), defaultValue);
}
