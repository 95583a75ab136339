#pragma once

#include "editor/lexers/Accessor.h"

// A cursor over the range being styled, one byte at a time, that remembers the
// current state (style) and colours each run when the state changes.
// ch, chPrev and chNext are bytes (0-255); chNext reads on past the range, 0
// past the document, and once the cursor has left the range all three are blanks.
// The bytes come straight from the document's text block: the cursor is the
// inner loop of its lexers.
class StyleContext
{
public:
    StyleContext(Sci_PositionU startPos, Sci_PositionU length, int initStyle, Accessor& styler, int mask = 31);
    StyleContext(const StyleContext&) = delete;
    StyleContext& operator=(const StyleContext&) = delete;

    Sci_PositionU currentPos;
    bool atLineEnd;
    int state;
    int chPrev;
    int ch;
    int chNext;

    bool More() const { return currentPos < m_endPos; }
    void Forward()
    {
        if (currentPos < m_endPos)
        {
            if (atLineEnd)
                FindLineEnd(currentPos + 1);
            chPrev = ch;
            ++currentPos;
            ch = chNext;
            chNext = ByteAt(currentPos + 1);
            atLineEnd = currentPos >= m_lineEnd;
        }
        else
            LeaveRange();
    }
    // Colours the run before the current character with the state, then switches.
    void SetState(int newState);
    // Changes the state of the run in progress without colouring.
    void ChangeState(int newState) { state = newState; }
    // Colours the rest of the range with the state.
    void Complete();

private:
    int ByteAt(Sci_PositionU pos) const { return pos < m_length ? static_cast<unsigned char>(m_text[pos]) : 0; }
    // The end of the line holding pos: its last character, or the document's
    // length for a last line without a line end.
    void FindLineEnd(Sci_PositionU pos);
    void LeaveRange();

    Accessor& m_styler;
    const char* m_text;
    Sci_PositionU m_length;
    Sci_PositionU m_endPos;
    Sci_PositionU m_lineEnd;
};
