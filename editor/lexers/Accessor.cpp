/*
 * Collects the styles a lexer writes in one buffer and hands them to the document in blocks.
 * StartAt opens a window at a position, ColourTo fills it forward from there, and Flush sends the
 * part between m_flushed and m_used. StyleAt looks in the window first and asks the document for
 * the rest, so styles not yet flushed can already be read back.
 */
#include "editor/lexers/Accessor.h"

#include <algorithm>
#include <cstring>

Accessor::Accessor(LexDocument& document, std::vector<char>* styleBuffer)
    : m_document(document),
      m_text(document.Text()),
      m_length(document.Length()),
      m_styles(styleBuffer ? *styleBuffer : m_ownStyles)
{
}

Accessor::~Accessor()
{
    Flush();
}

int Accessor::StyleAt(Sci_Position pos) const
{
    if (pos >= static_cast<Sci_Position>(m_styleStart) && pos < static_cast<Sci_Position>(m_styleStart + m_used))
        return static_cast<unsigned char>(m_styles[pos - m_styleStart]) & m_mask;
    return m_document.StyleAt(pos) & m_mask;
}

void Accessor::StartAt(Sci_PositionU start, int mask)
{
    // Flush works from the old m_styleStart and m_used, so it must run before they are reset, or
    // styles still waiting would be lost.
    Flush();
    m_mask = mask;
    m_styleStart = start;
    m_startSeg = start;
    m_used = 0;
    m_flushed = 0;
}

void Accessor::Grow(std::size_t size)
{
    // The buffer only grows, geometrically; m_used says how much of it holds styles.
    if (m_styles.size() < size)
        m_styles.resize(std::max(size, m_styles.size() * 2));
}

void Accessor::ColourToAnyRange(Sci_PositionU pos, int style)
{
    // A segment that ends before it starts is empty; the writer only moves forward.
    if (pos + 1 <= m_startSeg || m_startSeg < m_styleStart)
    {
        if (pos + 1 > m_startSeg)
            m_startSeg = pos + 1;
        return;
    }
    if (static_cast<Sci_Position>(pos) >= m_length)
        pos = m_length > 0 ? static_cast<Sci_PositionU>(m_length - 1) : 0;
    // Offsets into the buffer, with to exclusive: for m_styleStart 100, m_startSeg 105 and pos 107
    // they are 5 and 8. If m_used is 3, offsets 3 and 4 are refilled from the document.
    const std::size_t from = m_startSeg - m_styleStart;
    const std::size_t to = pos + 1 - m_styleStart;
    if (to > from)
    {
        Grow(to);
        // Characters skipped over by StartSegment keep the style they had.
        for (std::size_t i = m_used; i < from; ++i)
            m_styles[i] = static_cast<char>(m_document.StyleAt(static_cast<Sci_Position>(m_styleStart + i)));
        if (to - from == 1)
            m_styles[from] = static_cast<char>(style);
        else
            std::memset(m_styles.data() + from, style, to - from);
        m_used = std::max(m_used, to);
    }
    m_startSeg = pos + 1;
}

void Accessor::Flush()
{
    if (m_flushed < m_used)
    {
        m_document.SetStyles(static_cast<Sci_Position>(m_styleStart + m_flushed),
                             static_cast<Sci_Position>(m_used - m_flushed), m_styles.data() + m_flushed);
        m_flushed = m_used;
    }
}
