#include "editor/lexers/StyleContext.h"

StyleContext::StyleContext(Sci_PositionU startPos, Sci_PositionU length, int initStyle, Accessor& styler, int mask)
    : currentPos(startPos),
      currentLine(styler.GetLine(static_cast<Sci_Position>(startPos))),
      atLineStart(true),
      atLineEnd(false),
      state(initStyle & mask),
      chPrev(0),
      ch(0),
      chNext(0),
      m_styler(styler),
      m_endPos(startPos + length),
      m_lineStartNext(0),
      m_lineEndPos(0)
{
    styler.StartAt(startPos, mask);
    styler.StartSegment(startPos);
    if (m_endPos > static_cast<Sci_PositionU>(styler.Length()))
        m_endPos = static_cast<Sci_PositionU>(styler.Length());
    FindLineEnd();
    atLineStart = static_cast<Sci_PositionU>(styler.LineStart(currentLine)) == startPos;
    const Sci_Position pos = static_cast<Sci_Position>(startPos);
    chPrev = pos > 0 ? static_cast<unsigned char>(styler[pos - 1]) : 0;
    ch = static_cast<unsigned char>(styler.SafeGetCharAt(pos, 0));
    ReadNext();
}

void StyleContext::ReadNext()
{
    const Sci_Position pos = static_cast<Sci_Position>(currentPos);
    chNext = static_cast<unsigned char>(m_styler.SafeGetCharAt(pos + 1, 0));
    atLineEnd = pos >= m_lineEndPos;
}

void StyleContext::FindLineEnd()
{
    // The last character of a line is its line feed (or lone carriage return);
    // a last line without a line end ends just past the document.
    m_lineStartNext = m_styler.LineStart(currentLine + 1);
    const char last = m_styler.SafeGetCharAt(m_lineStartNext - 1, 0);
    m_lineEndPos = (last == '\n' || last == '\r') ? m_lineStartNext - 1 : m_lineStartNext;
}

void StyleContext::Forward()
{
    if (currentPos < m_endPos)
    {
        atLineStart = atLineEnd;
        if (atLineStart)
        {
            ++currentLine;
            FindLineEnd();
        }
        chPrev = ch;
        ++currentPos;
        ch = chNext;
        ReadNext();
    }
    else
    {
        atLineStart = false;
        chPrev = ' ';
        ch = ' ';
        chNext = ' ';
        atLineEnd = true;
    }
}

void StyleContext::Forward(int n)
{
    for (int i = 0; i < n; ++i)
        Forward();
}

void StyleContext::SetState(int newState)
{
    if (currentPos > 0)
        m_styler.ColourTo(currentPos - 1, state);
    state = newState;
}

void StyleContext::ForwardSetState(int newState)
{
    Forward();
    SetState(newState);
}

void StyleContext::Complete()
{
    if (m_endPos > 0)
        m_styler.ColourTo(m_endPos - 1, state);
    m_styler.Flush();
}
