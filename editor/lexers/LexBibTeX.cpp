// Lexer for BibTeX bibliographies: entries ("@type{key, field = value, ...}"),
// strings, comments and the field names a plugin lists.
#include <cstddef>

#include "editor/lexers/CharacterSet.h"
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/StyleContext.h"

namespace
{
const std::size_t kFieldCapacity = 510;

constexpr CharacterSet kBrackets("()[]{}");
constexpr CharacterSet kSymbols("~`'#^&+-=><\"");

bool IsBracket(int c)
{
    return kBrackets.Contains(c);
}

bool IsSymbol(int c)
{
    return kSymbols.Contains(c);
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWordChar(int c)
{
    return IsLetter(c) || IsDigit(c) || c == '.' || c == '_';
}

bool IsFoldBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class BibColouriser
{
public:
    BibColouriser(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList& fields, Accessor& styler)
        : m_sc(startPos, static_cast<Sci_PositionU>(length), initStyle, styler), m_fields(fields), m_styler(styler),
          m_runStart(startPos)
    {
    }

    void Run()
    {
        while (m_sc.More())
        {
            if (!Continues())
                Classify();
            m_sc.Forward();
        }
        m_sc.Complete();
    }

private:
    void Open(int state)
    {
        // A run of the same style as the open one only extends it: colouring
        // waits for the next change of style (most text is one-character runs).
        if (state != m_sc.state)
            m_sc.SetState(state);
        m_runStart = m_sc.currentPos;
    }

    // Whether the current character belongs to the open run; a run that ends
    // here has been coloured and the character is then classified.
    bool Continues()
    {
        const int c = m_sc.ch;
        switch (m_sc.state)
        {
        case SCE_BIB_SYMBOL:
            return IsSymbol(c);
        case SCE_BIB_NUMBER:
            return IsDigit(c);
        case SCE_BIB_BRACKET:
            return IsBracket(c);
        case SCE_BIB_COMMENT:
            if (!m_sc.atLineEnd)
                return true;
            // The line end closes the comment as a one-character text run.
            Open(SCE_BIB_TEXT);
            return true;
        case SCE_BIB_RECORD:
            return IsWordChar(c);
        case SCE_BIB_FIELD:
            if (IsWordChar(c))
                return true;
            CheckField();
            return false;
        case SCE_BIB_STRING:
            return ContinuesString();
        case SCE_BIB_KEY:
            return c != ',';
        default:
            return false; // default and text: every character is classified
        }
    }

    bool ContinuesString()
    {
        if (m_skipInString)
        {
            m_skipInString = false;
            return true;
        }
        if (m_sc.atLineEnd)
        {
            // The string runs on; the next line's first character joins it unexamined.
            m_skipInString = true;
            return true;
        }
        if (m_sc.ch != '"' || m_sc.chPrev == '\\')
            return true;
        if (m_sc.chNext == '"')
        {
            m_sc.Forward();
            return true;
        }
        // The closing quote is the string's; the character after it is classified.
        m_sc.Forward();
        if (m_sc.More())
        {
            Classify();
        }
        else
            m_sc.SetState(SCE_BIB_STRING);
        return true;
    }

    void CheckField()
    {
        char word[kFieldCapacity + 1];
        std::size_t size = 0;
        for (Sci_PositionU pos = m_runStart; pos < m_sc.currentPos && size < kFieldCapacity; ++pos)
        {
            char c = m_styler[static_cast<Sci_Position>(pos)];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            word[size++] = c;
        }
        word[size] = '\0';
        if (size < 2)
            m_sc.ChangeState(SCE_BIB_DEFAULT);
        else if (!m_fields.InList(word))
            m_sc.ChangeState(SCE_BIB_TEXT);
    }

    void Classify()
    {
        const int c = m_sc.ch;
        if (c == '=')
            m_value = true;
        else if (c == '@')
        {
            m_record = true;
            return Open(SCE_BIB_RECORD);
        }
        else if (c == ',')
            m_record = m_value = false;
        if (m_sc.chPrev != '\\')
        {
            if (c == '"')
                return Open(SCE_BIB_STRING);
            if (c == '%')
                return Open(SCE_BIB_COMMENT);
        }
        if (m_record)
            return Open(IsBracket(c) ? SCE_BIB_BRACKET : SCE_BIB_KEY);
        if (IsBracket(c))
            return Open(SCE_BIB_BRACKET);
        if (IsDigit(c))
            return Open(SCE_BIB_NUMBER);
        if (IsSymbol(c))
            return Open(SCE_BIB_SYMBOL);
        if (m_value || c > 0x7F || !(IsLetter(c) || c == '.' || c == '_'))
        {
            // A line end keeps the default style, and the character after it
            // is classified like any other, so an entry may begin a line.
            return Open((c == '\r' || c == '\n') ? SCE_BIB_DEFAULT : SCE_BIB_TEXT);
        }
        Open(SCE_BIB_FIELD);
    }

    StyleContext m_sc;
    WordList& m_fields;
    Accessor& m_styler;
    Sci_PositionU m_runStart;
    bool m_record = false;
    bool m_value = false;
    bool m_skipInString = false;
};

void ColouriseBIBDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                     Accessor& styler)
{
    BibColouriser(startPos, length, initStyle, *keywordLists[0], styler).Run();
}

void FoldBIBDoc(Sci_PositionU startPos, Sci_Position length, int, WordList*[], Accessor& styler)
{
    const bool foldCompact = styler.GetPropertyInt("fold.compact", 1) != 0;
    const Sci_PositionU end = startPos + static_cast<Sci_PositionU>(length);
    Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
    int levelPrev = styler.LevelAt(line) & QM_FOLDLEVELNUMBERMASK;
    int levelCurrent = levelPrev;
    int visibleChars = 0;
    for (Sci_PositionU i = startPos; i < end; ++i)
    {
        const Sci_Position pos = static_cast<Sci_Position>(i);
        const char ch = styler[pos];
        const int style = styler.StyleAt(pos);
        if (style != SCE_BIB_RECORD)
        {
            if (ch == '{')
                ++levelCurrent;
            else if (ch == '}')
                --levelCurrent;
        }
        if (!IsFoldBlank(static_cast<unsigned char>(ch)))
            ++visibleChars;
        if (!styler.IsLineEnd(pos))
            continue;
        int level = levelPrev;
        if (visibleChars == 0 && foldCompact)
            level |= QM_FOLDLEVELWHITEFLAG;
        if (levelCurrent > levelPrev && visibleChars > 0)
            level |= QM_FOLDLEVELHEADERFLAG;
        if (level != styler.LevelAt(line))
            styler.SetLevel(line, level);
        ++line;
        levelPrev = levelCurrent;
        visibleChars = 0;
    }
    const int flagsNext = styler.LevelAt(line) & ~QM_FOLDLEVELNUMBERMASK;
    styler.SetLevel(line, levelPrev | flagsNext);
}

const char* const bibWordListNames[] = {"Fields", nullptr};
}

const LexerModule lmBiB(SCLEX_BIBTEX, "bib", ColouriseBIBDoc, FoldBIBDoc, bibWordListNames, 5);
