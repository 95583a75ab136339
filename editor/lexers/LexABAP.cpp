// Lexer for ABAP. Keywords may be phrases of several words ("call~function"
// in a list), matched across any run of blanks and line ends in the text.
#include <cstring>
#include <string>

#include "editor/lexers/CharacterSet.h"
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"

namespace
{
const int kWordCapacity = 999;   // characters of a word's text that are kept
const int kPhraseCapacity = 255; // characters of a folding phrase that are kept
const char kSeparator = '~';

enum ListIndex
{
    kKeywords = 0,
    kTypes = 1,
    kFoldBegin = 2,
    kFoldEnd = 3,
    kUser1 = 4
};

constexpr CharacterSet kWordChars("_-", CharacterSet::kLetters | CharacterSet::kDigits);
constexpr CharacterSet kWordStarts("_", CharacterSet::kLetters);
constexpr CharacterSet kOperators("%^&*()-+=|{}[]:;<>,/?!.~");

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(int c)
{
    return kWordChars.Contains(c);
}

bool IsWordStart(int c)
{
    return kWordStarts.Contains(c);
}

bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsOperator(int c)
{
    return kOperators.Contains(c);
}

char Lower(int c)
{
    return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}

bool IsWordState(int state)
{
    return state >= SCE_ABAP_IDENTIFIER && state <= SCE_ABAP_USER4;
}

bool AtLineStart(const Accessor& styler, Sci_Position pos)
{
    return pos <= 0 || styler.IsLineEnd(pos - 1);
}

// A keyword phrase may run over line ends, so styling that resumes after one
// starts again at the phrase's first word.
void MoveBackOverPhrase(Sci_PositionU& startPos, int& initStyle, Accessor& styler)
{
    if (initStyle < SCE_ABAP_WORD || initStyle > SCE_ABAP_USER4)
        return;
    while (startPos > 0 && styler.StyleAt(static_cast<Sci_Position>(startPos) - 1) >= SCE_ABAP_WORD)
        --startPos;
    initStyle = startPos > 0 ? styler.StyleAt(static_cast<Sci_Position>(startPos) - 1) : SCE_ABAP_DEFAULT;
}

// The colouring pass: a state machine over the bytes of the range.
class AbapColouriser
{
public:
    AbapColouriser(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* lists[], Accessor& styler)
        : m_styler(styler), m_text(styler.Bytes(0)), m_lists(lists), m_pos(startPos),
          m_end(startPos + static_cast<Sci_PositionU>(length)), m_state(initStyle)
    {
        if (m_end > static_cast<Sci_PositionU>(styler.Length()))
            m_end = static_cast<Sci_PositionU>(styler.Length());
        styler.StartAt(startPos, 31);
        styler.StartSegment(startPos);
    }

    void Run()
    {
        for (;;)
        {
            while (m_pos < m_end)
            {
                if (!ApplyStateRule())
                    ApplyDefaultRules();
                ++m_pos;
            }
            // The character just past the range (a blank past the document)
            // still ends a word there, so a word at the range end is looked up.
            if (!IsWordState(m_state))
                break;
            const Sci_PositionU at = m_pos;
            WordRule(static_cast<unsigned char>(m_styler.SafeGetCharAt(static_cast<Sci_Position>(m_pos), ' ')));
            if (m_pos == at)
                break;
            ++m_pos; // a failed phrase is read again from its back-up position
        }
        if (m_end > 0)
            m_styler.ColourTo(m_end - 1, m_state);
        m_styler.Flush();
    }

private:
    // The current character; only asked for within the range.
    int Char() const { return static_cast<unsigned char>(m_text[m_pos]); }

    // Colours up to just before the current character and switches state.
    void SwitchTo(int state)
    {
        if (m_pos > 0)
            m_styler.ColourTo(m_pos - 1, m_state);
        m_state = state;
    }

    // Returns true when the current character was consumed by the state's rule.
    bool ApplyStateRule()
    {
        const int c = Char();
        switch (m_state)
        {
        case SCE_ABAP_COMMENT:
        case SCE_ABAP_COMMENTLINE:
            if (!AtLineStart(m_styler, static_cast<Sci_Position>(m_pos)))
                return true;
            SwitchTo(SCE_ABAP_DEFAULT);
            return false;
        case SCE_ABAP_NUMBER:
            if (IsDigit(c) || c == 'e' || c == 'E' || c == '-' || c == '+')
                return true;
            SwitchTo(SCE_ABAP_DEFAULT);
            return false;
        case SCE_ABAP_STRING:
            if (c != '\'')
                return true;
            if (m_styler.SafeGetCharAt(static_cast<Sci_Position>(m_pos) + 1, 0) == '\'')
                ++m_pos; // a doubled quote stays in the string
            else
            {
                m_styler.ColourTo(m_pos, m_state);
                m_state = SCE_ABAP_DEFAULT;
            }
            return true;
        case SCE_ABAP_OPERATOR:
            SwitchTo(SCE_ABAP_DEFAULT);
            return false;
        default:
            if (IsWordState(m_state))
                return WordRule(c);
            return false;
        }
    }

    void ApplyDefaultRules()
    {
        const int c = Char();
        if (IsDigit(c))
            SwitchTo(SCE_ABAP_NUMBER);
        else if (c == '"')
            SwitchTo(SCE_ABAP_COMMENT);
        else if (c == '*' && AtLineStart(m_styler, static_cast<Sci_Position>(m_pos)))
            SwitchTo(SCE_ABAP_COMMENTLINE);
        else if (c == '\'')
            SwitchTo(SCE_ABAP_STRING);
        else if (IsOperator(c))
            SwitchTo(SCE_ABAP_OPERATOR);
        else if (IsWordStart(c))
        {
            SwitchTo(SCE_ABAP_IDENTIFIER);
            m_word[0] = Lower(c);
            m_wordLength = 1;
            m_backup = -1;
        }
    }

    // The rule of the word states for character c at the current position.
    // Returns true when c was consumed.
    bool WordRule(int c)
    {
        if (IsWordChar(c))
        {
            AddToWord(c);
            // The rest of the word within the range in one go: stepping
            // through it would only add each character in turn.
            while (m_pos + 1 < m_end && IsWordChar(static_cast<unsigned char>(m_text[m_pos + 1])))
                AddToWord(static_cast<unsigned char>(m_text[++m_pos]));
            return true;
        }
        if (m_wordLength > 0 && m_word[m_wordLength - 1] == ' ')
        {
            if (IsWhite(c))
                return true; // blanks and line ends inside a phrase
            return FailWord();
        }
        bool whole = false;
        bool prefix = false;
        LookUp(whole, prefix);
        if (prefix && IsWhite(c))
        {
            if (m_backup < 0)
                m_backup = static_cast<Sci_Position>(m_pos);
            if (m_wordLength >= kWordCapacity)
                return FailWord();
            m_word[m_wordLength++] = ' ';
            return true;
        }
        if (whole)
        {
            SwitchTo(SCE_ABAP_DEFAULT);
            EndWord();
            return false;
        }
        return FailWord();
    }

    void AddToWord(int c)
    {
        if (m_wordLength < kWordCapacity)
            m_word[m_wordLength++] = Lower(c);
    }

    void LookUp(bool& whole, bool& prefix)
    {
        m_word[m_wordLength] = '\0';
        const char* text = m_word;
        bool w = false;
        bool p = false;
        if (m_lists[kKeywords]->InMultiWordsList(text, kSeparator, w, p))
        {
            whole = whole || w;
            prefix = prefix || p;
            if (w)
                m_state = SCE_ABAP_WORD;
        }
        if (m_afterType && m_lists[kTypes]->InList(text))
        {
            whole = true;
            m_state = SCE_ABAP_TYPE;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (m_lists[kUser1 + i]->Length() > 0 && m_lists[kUser1 + i]->InMultiWordsList(text, kSeparator, w, p))
            {
                whole = whole || w;
                prefix = prefix || p;
                if (w)
                    m_state = SCE_ABAP_USER1 + i;
            }
        }
    }

    // The word (or the phrase read so far) is no keyword phrase: colour it up
    // to the end of its first word and read the rest again, or, when it is a
    // single word, colour it up to here.
    bool FailWord()
    {
        if (m_backup >= 0)
        {
            const Sci_PositionU backup = static_cast<Sci_PositionU>(m_backup);
            m_styler.ColourTo(backup - 1, m_state);
            m_state = SCE_ABAP_DEFAULT;
            EndWord();
            m_pos = backup - 1; // the loop steps onto the back-up position
            return true;
        }
        SwitchTo(SCE_ABAP_DEFAULT);
        EndWord();
        return false;
    }

    void EndWord()
    {
        m_afterType = m_wordLength >= 4 && std::memcmp(m_word, "type", 4) == 0 &&
                      (m_wordLength == 4 || m_word[4] == ' ');
        m_backup = -1;
        m_wordLength = 0;
    }

    Accessor& m_styler;
    const char* m_text;
    WordList** m_lists;
    Sci_PositionU m_pos;
    Sci_PositionU m_end;
    int m_state;
    // The word or phrase read so far, in lower case (blanks and line ends as one blank).
    char m_word[kWordCapacity + 1];
    int m_wordLength = 0;
    Sci_Position m_backup = -1;
    bool m_afterType = false;
};

void ColouriseABAPDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                      Accessor& styler)
{
    MoveBackOverPhrase(startPos, initStyle, styler);
    AbapColouriser(startPos, length, initStyle, keywordLists, styler).Run();
}

// ---- folding ----

int LevelNumber(int level)
{
    return level & QM_FOLDLEVELNUMBERMASK;
}

bool IsCallPhrase(const std::string& text)
{
    return text == "call function" || text == "perform";
}

bool WholeIn(const WordList& list, const std::string& text)
{
    bool whole = false;
    bool prefix = false;
    list.InMultiWordsList(text.c_str(), kSeparator, whole, prefix);
    return whole;
}

// The folding pass works on the characters and their styles as coloured: a
// statement opens a fold when its first word or phrase is in "Fold Begin" or
// is a call ("call function", "perform", closed by the statement's '.'),
// closes one when it is in "Fold End"; a block of comment lines folds under
// its first line.
class AbapFolder
{
public:
    AbapFolder(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* lists[], Accessor& styler)
        : m_styler(styler), m_lists(lists), m_start(startPos), m_initStyle(initStyle)
    {
        MoveBackOverPhrase(m_start, m_initStyle, styler);
        m_end = m_start + static_cast<Sci_PositionU>(length);
        if (m_end > static_cast<Sci_PositionU>(styler.Length()))
            m_end = static_cast<Sci_PositionU>(styler.Length());
        m_line = styler.GetLine(static_cast<Sci_Position>(m_start));
        m_level = styler.LevelAt(m_line) & ~(QM_FOLDLEVELHEADERFLAG | QM_FOLDLEVELWHITEFLAG);
        m_prevStyle = m_initStyle;
    }

    void Run()
    {
        ResumeInsideCall();
        for (Sci_PositionU pos = m_start; pos < m_end; ++pos)
        {
            const int c = static_cast<unsigned char>(m_styler[static_cast<Sci_Position>(pos)]);
            const int style = m_styler.StyleAt(static_cast<Sci_Position>(pos));
            if (m_inCall)
                StepInsideCall(c, style);
            else if (style == SCE_ABAP_COMMENTLINE)
            {
                if (m_prevStyle != SCE_ABAP_COMMENTLINE)
                    m_change = 1;
            }
            else
                StepStatement(c, style);
            if (c == '\n')
                EndLine(pos, style);
            m_prevStyle = style;
        }
    }

private:
    bool IsStatementEnd(int c, int style) const
    {
        return style == SCE_ABAP_OPERATOR && (c == '.' || c == ',' || c == ':');
    }

    void NewStatement()
    {
        m_phrase.clear();
        m_evaluated = false;
    }

    void StepInsideCall(int c, int style)
    {
        if (!IsStatementEnd(c, style))
            return;
        if (c == '.')
        {
            --m_change;
            m_inCall = false;
        }
        NewStatement();
    }

    void StepStatement(int c, int style)
    {
        if (!m_evaluated && style != SCE_ABAP_COMMENT)
        {
            if (m_phrase.empty())
            {
                if (IsWordChar(c))
                    m_phrase.assign(1, Lower(c));
            }
            else if (IsWordChar(c))
            {
                if (static_cast<int>(m_phrase.size()) < kPhraseCapacity)
                    m_phrase += Lower(c);
            }
            else
                Evaluate(c);
        }
        if (IsStatementEnd(c, style))
            NewStatement();
    }

    void Evaluate(int c)
    {
        if (IsCallPhrase(m_phrase))
        {
            ++m_change;
            m_inCall = true;
            m_evaluated = true;
        }
        else if (WholeIn(*m_lists[kFoldBegin], m_phrase))
        {
            ++m_change;
            m_evaluated = true;
        }
        else if (WholeIn(*m_lists[kFoldEnd], m_phrase))
        {
            --m_change;
            m_evaluated = true;
        }
        else if (IsWhite(c))
        {
            // The next word may complete a phrase: it joins after one blank.
            if (IsWordChar(static_cast<unsigned char>(m_phrase.back())) &&
                static_cast<int>(m_phrase.size()) < kPhraseCapacity)
                m_phrase += ' ';
        }
        else
            m_evaluated = true;
    }

    void EndLine(Sci_PositionU pos, int style)
    {
        if (style == SCE_ABAP_COMMENTLINE && !m_inCall &&
            m_styler.StyleAt(static_cast<Sci_Position>(pos) + 1) != SCE_ABAP_COMMENTLINE)
            --m_change;
        int level = m_level;
        if (m_change > 0)
            level |= QM_FOLDLEVELHEADERFLAG;
        if (level != m_styler.LevelAt(m_line))
            m_styler.SetLevel(m_line, level);
        const int step = m_change > 0 ? 1 : (m_change < 0 ? -1 : 0);
        m_level = (m_level + step) & ~(QM_FOLDLEVELHEADERFLAG | QM_FOLDLEVELWHITEFLAG);
        if (LevelNumber(m_level) < QM_FOLDLEVELBASE)
            m_level = QM_FOLDLEVELBASE;
        ++m_line;
        m_change = 0;
    }

    // Styling that starts inside a call statement ("call function ..." over
    // several lines) must know it is in one: the statement's header line is
    // read again.
    void ResumeInsideCall()
    {
        if (LevelNumber(m_level) <= QM_FOLDLEVELBASE)
            return;
        Sci_Position header = m_line - 1;
        for (; header >= 0; --header)
        {
            const int level = m_styler.LevelAt(header);
            if ((level & QM_FOLDLEVELHEADERFLAG) && LevelNumber(level) != LevelNumber(m_level))
                break;
        }
        if (header < 0 || LevelNumber(m_styler.LevelAt(header)) >= LevelNumber(m_level))
            return;
        Sci_Position from = m_styler.LineStart(header);
        while (from > 0 && m_styler.StyleAt(from) == SCE_ABAP_WORD && m_styler.StyleAt(from - 1) == SCE_ABAP_WORD)
            --from;
        Sci_Position to = m_styler.LineStart(header + 1);
        while (to < static_cast<Sci_Position>(m_end) && m_styler.StyleAt(to) == SCE_ABAP_WORD)
            ++to;
        std::string text;
        int lastStyle = m_initStyle;
        for (Sci_Position pos = from; pos < to; ++pos)
        {
            const int c = static_cast<unsigned char>(m_styler[pos]);
            lastStyle = m_styler.StyleAt(pos);
            if (lastStyle == SCE_ABAP_WORD)
            {
                if (static_cast<int>(text.size()) >= kPhraseCapacity)
                    continue;
                if (!IsWhite(c))
                    text += Lower(c);
                else if (!text.empty() && text.back() != ' ')
                    text += ' ';
            }
            else if (!text.empty())
            {
                if (IsCallPhrase(text))
                    m_inCall = true;
                text.clear();
            }
        }
        m_prevStyle = lastStyle;
    }

    Accessor& m_styler;
    WordList** m_lists;
    Sci_PositionU m_start;
    Sci_PositionU m_end = 0;
    int m_initStyle;
    Sci_Position m_line = 0;
    int m_level = QM_FOLDLEVELBASE;
    int m_change = 0;
    int m_prevStyle = 0;
    std::string m_phrase;
    bool m_evaluated = false;
    bool m_inCall = false;
};

void FoldABAPDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                 Accessor& styler)
{
    AbapFolder(startPos, length, initStyle, keywordLists, styler).Run();
}

const char* const abapWordListNames[] = {"Keywords",        "Types",           "Fold Begin",      "Fold End",
                                         "User Keywords 1", "User Keywords 2", "User Keywords 3", "User Keywords 4",
                                         nullptr};
}

const LexerModule lmABAP(SCLEX_ABAP, "abap", ColouriseABAPDoc, FoldABAPDoc, abapWordListNames, 5);
