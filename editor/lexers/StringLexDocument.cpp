/*
 * Keeps a document's text in memory together with what lexers attach to it: a style for each byte,
 * and a fold level and state for each line. The constructor finds the line starts once and sizes
 * the arrays to match, which holds because the text never changes afterwards. Styles, levels and
 * states outside the document read as defaults, and writes there are dropped.
 */
#include "editor/lexers/StringLexDocument.h"

#include <algorithm>
#include <cstdlib>

#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LineEnds.h"

StringLexDocument::StringLexDocument(std::string text)
    : m_text(std::move(text)), m_styles(m_text.size(), 0)
{
    // Lines as the editing component sees them: CR LF, LF and a lone CR each end one.
    m_lineStarts.push_back(0);
    // Each line end adds the start of the following line, so "a\nb\n" gives starts 0, 2 and 4, the
    // last line being empty. Empty text still has one line.
    const Sci_Position length = Length();
    for (Sci_Position end = LineEnds::NextLineEnd(Text(), length, 0, length); end < length;
         end = LineEnds::NextLineEnd(Text(), length, end + 1, length))
        m_lineStarts.push_back(end + 1);
    m_levels.assign(m_lineStarts.size(), QM_FOLDLEVELBASE);
    m_lineStates.assign(m_lineStarts.size(), 0);
}

int StringLexDocument::StyleAt(Sci_Position pos) const
{
    if (pos < 0 || pos >= Length())
        return 0;
    return static_cast<unsigned char>(m_styles[pos]);
}

void StringLexDocument::SetStyles(Sci_Position start, Sci_Position length, const char* styles)
{
    if (start < 0 || length <= 0 || start >= Length())
        return;
    // Styles that would run past the end are cut off: in a text of 10 bytes, start 8 with length 5
    // stores two.
    length = std::min(length, Length() - start);
    std::copy(styles, styles + length, m_styles.begin() + start);
}

Sci_Position StringLexDocument::LineFromPosition(Sci_Position pos) const
{
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), pos);
    return static_cast<Sci_Position>(it - m_lineStarts.begin()) - 1;
}

Sci_Position StringLexDocument::LineStart(Sci_Position line) const
{
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return Length();
    return m_lineStarts[line];
}

int StringLexDocument::GetLevel(Sci_Position line) const
{
    if (line < 0 || line >= LineCount())
        return QM_FOLDLEVELBASE;
    return m_levels[line];
}

void StringLexDocument::SetLevel(Sci_Position line, int level)
{
    if (line >= 0 && line < LineCount())
        m_levels[line] = level;
}

int StringLexDocument::GetLineState(Sci_Position line) const
{
    if (line < 0 || line >= LineCount())
        return 0;
    return m_lineStates[line];
}

void StringLexDocument::SetLineState(Sci_Position line, int state)
{
    if (line >= 0 && line < LineCount())
        m_lineStates[line] = state;
}

int StringLexDocument::GetPropertyInt(const char* key, int defaultValue) const
{
    const auto it = m_properties.find(key);
    // An empty value counts as unset, while a value that is not a number reads as 0 through atoi,
    // not as defaultValue.
    if (it == m_properties.end() || it->second.empty())
        return defaultValue;
    return std::atoi(it->second.c_str());
}

void StringLexDocument::FillStyles(int style)
{
    std::fill(m_styles.begin(), m_styles.end(), static_cast<char>(style));
}
