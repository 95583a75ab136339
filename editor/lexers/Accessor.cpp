#include "editor/lexers/Accessor.h"

#include <cstring>

Accessor::Accessor(LexDocument& document)
    : m_document(document), m_text(document.Text()), m_length(document.Length())
{
}

Accessor::~Accessor()
{
    Flush();
}

bool Accessor::Match(Sci_Position pos, const char* s) const
{
    for (; *s; ++s, ++pos)
    {
        if (SafeGetCharAt(pos, 0) != *s)
            return false;
    }
    return true;
}

int Accessor::StyleAt(Sci_Position pos) const
{
    if (pos >= static_cast<Sci_Position>(m_styleStart) &&
        pos < static_cast<Sci_Position>(m_styleStart + m_styles.size()))
        return static_cast<unsigned char>(m_styles[pos - m_styleStart]) & m_mask;
    return m_document.StyleAt(pos) & m_mask;
}

void Accessor::StartAt(Sci_PositionU start, int mask)
{
    Flush();
    m_mask = mask;
    m_styleStart = start;
    m_startSeg = start;
    m_styles.clear();
    m_flushed = 0;
}

void Accessor::ColourTo(Sci_PositionU pos, int style)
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
    const std::size_t from = m_startSeg - m_styleStart;
    const std::size_t to = pos + 1 - m_styleStart;
    if (to > from)
    {
        // Characters skipped over by StartSegment keep the style they had.
        for (std::size_t i = m_styles.size(); i < from; ++i)
            m_styles.push_back(static_cast<char>(m_document.StyleAt(static_cast<Sci_Position>(m_styleStart + i))));
        if (from == m_styles.size())
            m_styles.insert(m_styles.end(), to - from, static_cast<char>(style));
        else
        {
            if (m_styles.size() < to)
                m_styles.resize(to);
            std::memset(m_styles.data() + from, style, to - from);
        }
    }
    m_startSeg = pos + 1;
}

void Accessor::Flush()
{
    if (m_flushed < m_styles.size())
    {
        m_document.SetStyles(static_cast<Sci_Position>(m_styleStart + m_flushed),
                             static_cast<Sci_Position>(m_styles.size() - m_flushed), m_styles.data() + m_flushed);
        m_flushed = m_styles.size();
    }
}
