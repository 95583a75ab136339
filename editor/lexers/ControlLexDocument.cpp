#include "editor/lexers/ControlLexDocument.h"

#include <wx/stc/stc.h>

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

Sci_Position ControlLexDocument::LineFromPosition(Sci_Position pos) const
{
    return m_control.LineFromPosition(pos);
}

Sci_Position ControlLexDocument::LineStart(Sci_Position line) const
{
    if (line >= m_control.GetLineCount())
        return m_length;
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

int ControlLexDocument::GetPropertyInt(const char* key, int defaultValue) const
{
    return m_control.GetPropertyInt(wxString::FromUTF8(key), defaultValue);
}
