#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "editor/lexers/LexDocument.h"
#include "editor/lexers/LineEnds.h"

// What a lexer sees of its document: characters, styles, lines, fold levels
// and properties, plus the running "colour up to here" writer. Styles written
// by ColourTo are kept for the rest of the run, so a folding pass after the
// colouring pass reads them without going back to the document.
class Accessor
{
public:
    // styleBuffer, when given, holds the styles written and keeps its memory
    // from run to run (fresh memory for a large document costs more than the lexing).
    explicit Accessor(LexDocument& document, std::vector<char>* styleBuffer = nullptr);
    ~Accessor();
    Accessor(const Accessor&) = delete;
    Accessor& operator=(const Accessor&) = delete;

    // The byte at pos; 0 outside the document.
    char operator[](Sci_Position pos) const
    {
        return (pos >= 0 && pos < m_length) ? m_text[pos] : 0;
    }
    char SafeGetCharAt(Sci_Position pos, char chDefault = ' ') const
    {
        return (pos >= 0 && pos < m_length) ? m_text[pos] : chDefault;
    }
    // The document's bytes from pos on, for lexers that scan for a byte.
    const char* Bytes(Sci_Position pos) const { return m_text + pos; }
    Sci_Position Length() const { return m_length; }

    // Whether the byte at pos ends a line; nothing outside the document does.
    bool IsLineEnd(Sci_Position pos) const
    {
        return pos >= 0 && pos < m_length && LineEnds::IsLineEnd(m_text, m_length, pos);
    }
    // The first line end in [from, end), or end when there is none (end <= Length()).
    Sci_Position NextLineEnd(Sci_Position from, Sci_Position end) const
    {
        return LineEnds::NextLineEnd(m_text, m_length, from, end);
    }

    // The style at pos, under the style mask of the current run.
    int StyleAt(Sci_Position pos) const;

    Sci_Position GetLine(Sci_Position pos) const { return m_document.LineFromPosition(pos); }
    Sci_Position LineStart(Sci_Position line) const { return m_document.LineStart(line); }
    int LevelAt(Sci_Position line) const { return m_document.GetLevel(line); }
    void SetLevel(Sci_Position line, int level) { m_document.SetLevel(line, level); }
    int GetLineState(Sci_Position line) const { return m_document.GetLineState(line); }
    void SetLineState(Sci_Position line, int state) { m_document.SetLineState(line, state); }
    int GetPropertyInt(const char* key, int defaultValue = 0) const
    {
        return m_document.GetPropertyInt(key, defaultValue);
    }

    // Begins styling at start; styles are read back under mask.
    void StartAt(Sci_PositionU start, int mask = 0xFF);
    void StartSegment(Sci_PositionU pos) { m_startSeg = pos; }
    // Styles the characters from the segment start up to and including pos.
    void ColourTo(Sci_PositionU pos, int style)
    {
        // Lexers colour run after run, each starting where the last one ended:
        // that case writes straight on; every other takes the general path.
        if (pos >= m_startSeg && m_startSeg == m_styleStart + m_used && static_cast<Sci_Position>(pos) < m_length)
            Append(pos + 1 - m_styleStart, style);
        else
            ColourToAnyRange(pos, style);
    }
    // Hands the styles written so far to the document.
    void Flush();

private:
    // Styles the buffer from m_used up to to, and moves the segment start there.
    void Append(std::size_t to, int style)
    {
        if (to > m_styles.size())
            Grow(to);
        if (to - m_used == 1)
            m_styles[m_used] = static_cast<char>(style);
        else
            std::memset(m_styles.data() + m_used, style, to - m_used);
        m_used = to;
        m_startSeg = static_cast<Sci_PositionU>(m_styleStart + to);
    }
    void ColourToAnyRange(Sci_PositionU pos, int style);
    void Grow(std::size_t size);

    LexDocument& m_document;
    const char* m_text;
    Sci_Position m_length;
    int m_mask = 0xFF;
    Sci_PositionU m_styleStart = 0;
    Sci_PositionU m_startSeg = 0;
    std::vector<char> m_ownStyles;
    std::vector<char>& m_styles;
    std::size_t m_used = 0;
    std::size_t m_flushed = 0;
};
