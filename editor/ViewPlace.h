#pragma once

class wxScintilla;

// Where the user is in a control's text: the caret and the anchor (each a
// line and a column), the first line shown and how far the view is
// scrolled sideways. A text replaced whole (a reload, its undo and its
// redo) leaves the caret at its start or its end and the view scrolled
// there; the view goes back to the place it had, as far as the new text
// allows: a line beyond the text stands for its last line, a column beyond
// a line for the line's end.
class CViewPlace
{
public:
    explicit CViewPlace(wxScintilla& control);

    void PutBack(wxScintilla& control) const;

private:
    int m_caretLine;
    int m_caretColumn;
    int m_anchorLine;
    int m_anchorColumn;
    int m_firstLine;
    int m_xOffset;
};
