#pragma once

#include "editor/lexers/Accessor.h"

// A cursor over the range being styled, one byte at a time, that remembers the
// current state (style) and colours each run when the state changes.
// ch, chPrev and chNext are bytes (0-255); past the range they read as blanks.
class StyleContext
{
public:
    StyleContext(Sci_PositionU startPos, Sci_PositionU length, int initStyle, Accessor& styler, int mask = 31);
    StyleContext(const StyleContext&) = delete;
    StyleContext& operator=(const StyleContext&) = delete;

    Sci_PositionU currentPos;
    Sci_Position currentLine;
    bool atLineStart;
    bool atLineEnd;
    int state;
    int chPrev;
    int ch;
    int chNext;

    bool More() const { return currentPos < m_endPos; }
    void Forward();
    void Forward(int n);
    // Colours the run before the current character with the state, then switches.
    void SetState(int newState);
    void ForwardSetState(int newState);
    // Changes the state of the run in progress without colouring.
    void ChangeState(int newState) { state = newState; }
    // Colours the rest of the range with the state.
    void Complete();

    Sci_PositionU EndPos() const { return m_endPos; }
    int GetRelative(Sci_Position n) const
    {
        return static_cast<unsigned char>(m_styler.SafeGetCharAt(static_cast<Sci_Position>(currentPos) + n, 0));
    }
    bool Match(char c0) const { return ch == static_cast<unsigned char>(c0); }
    bool Match(char c0, char c1) const { return Match(c0) && chNext == static_cast<unsigned char>(c1); }

private:
    void ReadNext();
    void FindLineEnd();

    Accessor& m_styler;
    Sci_PositionU m_endPos;
    Sci_Position m_lineStartNext;
    Sci_Position m_lineEndPos;
};
