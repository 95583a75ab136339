#include "editor/ViewPlace.h"

#include <algorithm>

#include "editor/wxScintilla.h"

// Lines are the document's, not those shown: a wrapped line shows as
// several, and the new text wraps as it will.
CViewPlace::CViewPlace(wxScintilla& control)
    : m_caretLine(control.LineFromPosition(control.GetCurrentPos())),
      m_caretColumn(control.GetColumn(control.GetCurrentPos())),
      m_anchorLine(control.LineFromPosition(control.GetAnchor())),
      m_anchorColumn(control.GetColumn(control.GetAnchor())),
      m_firstLine(control.DocLineFromVisible(control.GetFirstVisibleLine())),
      m_xOffset(control.GetXOffset())
{
}

// The caret is placed first: placing it scrolls the view to it.
void CViewPlace::PutBack(wxScintilla& control) const
{
    const int last = std::max(control.GetLineCount() - 1, 0);
    const auto at = [&control, last](int line, int column) {
        return control.FindColumn(std::min(line, last), column);
    };
    control.SetSelection(at(m_anchorLine, m_anchorColumn), at(m_caretLine, m_caretColumn));
    control.SetFirstVisibleLine(control.VisibleFromDocLine(std::min(m_firstLine, last)));
    control.SetXOffset(m_xOffset);
}
