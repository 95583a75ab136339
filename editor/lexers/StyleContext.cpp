/*
 * Walks a range while putting off the colouring: a run is written only when SetState or Complete
 * closes it. A lexer steps with Forward while More holds and finishes with Complete, without which
 * the last run is not coloured.
 */
#include "editor/lexers/StyleContext.h"

StyleContext::StyleContext(Sci_PositionU startPos, Sci_PositionU length, int initStyle, Accessor& styler, int mask)
    : currentPos(startPos),
      atLineEnd(false),
      state(initStyle & mask),
      chPrev(0),
      ch(0),
      chNext(0),
      m_styler(styler),
      m_text(styler.Bytes(0)),
      m_length(static_cast<Sci_PositionU>(styler.Length())),
      m_endPos(startPos + length),
      m_lineEnd(0)
{
    styler.StartAt(startPos, mask);
    styler.StartSegment(startPos);
    if (m_endPos > m_length)
        m_endPos = m_length;
    FindLineEnd(startPos);
    chPrev = startPos > 0 ? ByteAt(startPos - 1) : 0;
    ch = ByteAt(startPos);
    chNext = ByteAt(startPos + 1);
    atLineEnd = currentPos >= m_lineEnd;
}

// Keeping the result lets Forward compare positions and search only once a line.
void StyleContext::FindLineEnd(Sci_PositionU pos)
{
    const Sci_Position length = static_cast<Sci_Position>(m_length);
    m_lineEnd = pos < m_length
                    ? static_cast<Sci_PositionU>(m_styler.NextLineEnd(static_cast<Sci_Position>(pos), length))
                    : m_length;
}

void StyleContext::LeaveRange()
{
    chPrev = ' ';
    ch = ' ';
    chNext = ' ';
    // Ends a loop that steps to the line end without asking More.
    atLineEnd = true;
}

void StyleContext::SetState(int newState)
{
    // At position 0 there is no run to close, and the unsigned subtraction would wrap.
    if (currentPos > 0)
        m_styler.ColourTo(currentPos - 1, state);
    state = newState;
}

void StyleContext::Complete()
{
    if (m_endPos > 0)
        m_styler.ColourTo(m_endPos - 1, state);
    m_styler.Flush();
}
