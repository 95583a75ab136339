// Lexer for CMake scripts: commands and their arguments, quoted strings with
// the variables they name, and the bracket forms "#[==[ ... ]==]" (a comment)
// and "[==[ ... ]==]" (an argument taken as it stands), which run over lines
// up to the closing bracket with as many '=' as the opening one.
//
// The line state of a line is one more than the '=' count of a bracket still
// open at its end (0 for none), so that styling resuming on the next line
// knows which bracket closes it.
#include <algorithm>
#include <cstring>

#include "editor/lexers/CharacterSet.h"
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/StyleContext.h"

namespace
{
const int kWordCapacity = 63; // longer words are no keyword
const Sci_PositionU kNoEnd = static_cast<Sci_PositionU>(-1);

enum ListIndex
{
    kCommands = 0,
    kParameters = 1,
    kUserDefined = 2
};

constexpr CharacterSet kWordStarts("_", CharacterSet::kLetters);
constexpr CharacterSet kWordChars("_", CharacterSet::kLetters | CharacterSet::kDigits);
constexpr CharacterSet kNumberChars(".", CharacterSet::kDigits);

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool IsBracketState(int state)
{
    return state == SCE_CMAKE_COMMENT || state == SCE_CMAKE_STRINGDQ;
}

// The styles a command's name may have.
bool IsCommandStyle(int style)
{
    return style == SCE_CMAKE_DEFAULT || style == SCE_CMAKE_COMMANDS || style == SCE_CMAKE_USERDEFINED ||
           style == SCE_CMAKE_IFDEFINEDEF || style == SCE_CMAKE_WHILEDEF || style == SCE_CMAKE_FOREACHDEF ||
           style == SCE_CMAKE_MACRODEF;
}

// A block command styled by the word lists, as any other command.
const int kByLists = -1;

// The commands that open and close blocks. Those the stock lexer gave a
// style of their own keep it, whatever the lists say; the later ones
// (function, block) are commands a scheme colours through its list of
// commands, as the stock lexer had them.
struct SBlockWord
{
    const char* word;
    int style;
    int fold; // +1 opens a block, -1 closes one
};

const SBlockWord kBlockWords[] = {
    {"if", SCE_CMAKE_IFDEFINEDEF, 1},          {"elseif", SCE_CMAKE_IFDEFINEDEF, 0},
    {"else", SCE_CMAKE_IFDEFINEDEF, 0},        {"endif", SCE_CMAKE_IFDEFINEDEF, -1},
    {"while", SCE_CMAKE_WHILEDEF, 1},          {"endwhile", SCE_CMAKE_WHILEDEF, -1},
    {"foreach", SCE_CMAKE_FOREACHDEF, 1},      {"endforeach", SCE_CMAKE_FOREACHDEF, -1},
    {"macro", SCE_CMAKE_MACRODEF, 1},          {"endmacro", SCE_CMAKE_MACRODEF, -1},
    {"function", kByLists, 1},                 {"endfunction", kByLists, -1},
    {"block", kByLists, 1},                    {"endblock", kByLists, -1},
};

const SBlockWord* FindBlockWord(const char* lower)
{
    for (const SBlockWord& entry : kBlockWords)
        if (std::strcmp(entry.word, lower) == 0)
            return &entry;
    return nullptr;
}

// The word at pos, lower-cased when asked; its length, or 0 when it is
// longer than a keyword may be.
int ReadWord(const Accessor& styler, Sci_Position pos, char (&word)[kWordCapacity + 1], bool lower)
{
    int size = 0;
    for (int c = static_cast<unsigned char>(styler[pos]); kWordChars.Contains(c);
         c = static_cast<unsigned char>(styler[++pos]))
    {
        if (size == kWordCapacity)
            return 0;
        word[size++] = static_cast<char>(lower && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    word[size] = '\0';
    return size;
}

// The '=' count of a bracket "[==[" opening at pos, or -1 for none.
int OpeningEquals(const Accessor& styler, Sci_Position pos)
{
    if (styler[pos] != '[')
        return -1;
    int equals = 0;
    while (styler[pos + 1 + equals] == '=')
        ++equals;
    return styler[pos + 1 + equals] == '[' ? equals : -1;
}

bool ClosesBracket(const Accessor& styler, Sci_Position pos, int equals)
{
    if (styler[pos] != ']')
        return false;
    for (int i = 1; i <= equals; ++i)
        if (styler[pos + i] != '=')
            return false;
    return styler[pos + equals + 1] == ']';
}

// Styling always starts at a line's start: a bracket opened earlier on the
// line would be unknown otherwise.
void MoveToLineStart(Sci_PositionU& startPos, Sci_Position& length, int& initStyle, Accessor& styler)
{
    const Sci_PositionU lineStart =
        static_cast<Sci_PositionU>(styler.LineStart(styler.GetLine(static_cast<Sci_Position>(startPos))));
    if (lineStart == startPos)
        return;
    length += static_cast<Sci_Position>(startPos - lineStart);
    startPos = lineStart;
    initStyle = startPos > 0 ? styler.StyleAt(static_cast<Sci_Position>(startPos) - 1) : SCE_CMAKE_DEFAULT;
}

class CMakeColouriser
{
public:
    CMakeColouriser(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* lists[], Accessor& styler)
        : m_sc(startPos, static_cast<Sci_PositionU>(length), ResumedState(startPos, initStyle, styler), styler),
          m_styler(styler), m_lists(lists), m_line(styler.GetLine(static_cast<Sci_Position>(startPos)))
    {
        if (IsBracketState(m_sc.state))
            m_equals = LineStateBefore(startPos, styler) - 1;
    }

    void Run()
    {
        while (m_sc.More())
        {
            if (m_sc.currentPos == m_runEnd)
            {
                m_runEnd = kNoEnd;
                m_sc.SetState(m_after);
            }
            if (m_runEnd == kNoEnd && !Continues())
                Classify();
            if (m_sc.atLineEnd)
                EndLine();
            m_sc.Forward();
        }
        // The last line has no line end to say what is open at its end.
        if (m_sc.currentPos >= static_cast<Sci_PositionU>(m_styler.Length()))
            m_styler.SetLineState(m_line, m_equals + 1);
        m_sc.Complete();
    }

private:
    static int LineStateBefore(Sci_PositionU startPos, const Accessor& styler)
    {
        const Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
        return line > 0 ? styler.GetLineState(line - 1) : 0;
    }

    // What goes on over the line end before startPos: a bracket, or a quoted
    // string (which may hold line ends); everything else ends with its line.
    static int ResumedState(Sci_PositionU startPos, int initStyle, const Accessor& styler)
    {
        if (IsBracketState(initStyle) && LineStateBefore(startPos, styler) > 0)
            return initStyle;
        if (initStyle == SCE_CMAKE_STRINGDQ || initStyle == SCE_CMAKE_STRINGVAR)
            return SCE_CMAKE_STRINGDQ;
        return SCE_CMAKE_DEFAULT;
    }

    Sci_Position Pos() const { return static_cast<Sci_Position>(m_sc.currentPos); }

    // The run in progress ends after count more characters (the current one
    // included) and the state after it follows.
    void EndAfter(Sci_PositionU count, int after)
    {
        m_runEnd = m_sc.currentPos + count;
        m_after = after;
    }

    // Whether the current character belongs to the open run.
    bool Continues()
    {
        const int c = m_sc.ch;
        switch (m_sc.state)
        {
        case SCE_CMAKE_COMMENT:
        case SCE_CMAKE_STRINGDQ:
            if (m_equals >= 0)
            {
                if (ClosesBracket(m_styler, Pos(), m_equals))
                {
                    EndAfter(static_cast<Sci_PositionU>(m_equals) + 2, SCE_CMAKE_DEFAULT);
                    m_equals = -1;
                }
                return true;
            }
            if (m_sc.state == SCE_CMAKE_COMMENT)
                return true;
            return QuotedContinues(c);
        case SCE_CMAKE_VARIABLE:
        case SCE_CMAKE_STRINGVAR:
            if (c == '{')
                ++m_depth;
            else if (c == '}' && --m_depth == 0)
                EndAfter(1, m_sc.state == SCE_CMAKE_STRINGVAR ? SCE_CMAKE_STRINGDQ : SCE_CMAKE_DEFAULT);
            return true;
        default:
            return false;
        }
    }

    bool QuotedContinues(int c)
    {
        if (m_escaped)
            m_escaped = false;
        else if (c == '\\')
            m_escaped = true;
        else if (c == '"')
            EndAfter(1, SCE_CMAKE_DEFAULT);
        else if (VariableLength() > 0)
            OpenVariable(SCE_CMAKE_STRINGVAR);
        return true;
    }

    // The length of "${", "$ENV{" or "$CACHE{" at the current character, 0 for none.
    int VariableLength() const
    {
        if (m_sc.ch != '$')
            return 0;
        for (const char* opening : {"${", "$ENV{", "$CACHE{"})
        {
            const int length = static_cast<int>(std::strlen(opening));
            int i = 1;
            while (i < length && m_styler[Pos() + i] == opening[i])
                ++i;
            if (i == length)
                return length;
        }
        return 0;
    }

    void OpenVariable(int state)
    {
        m_sc.SetState(state);
        m_depth = 0;
    }

    void Classify()
    {
        const int c = m_sc.ch;
        int equals = -1;
        if (c == '#')
        {
            equals = OpeningEquals(m_styler, Pos() + 1);
            m_sc.SetState(SCE_CMAKE_COMMENT);
            if (equals >= 0)
                OpenBracket(equals, 1);
        }
        else if (c == '"')
            m_sc.SetState(SCE_CMAKE_STRINGDQ);
        else if (VariableLength() > 0)
            OpenVariable(SCE_CMAKE_VARIABLE);
        else if ((equals = OpeningEquals(m_styler, Pos())) >= 0 && StartsArgument())
        {
            m_sc.SetState(SCE_CMAKE_STRINGDQ);
            OpenBracket(equals, 0);
        }
        else if (kWordStarts.Contains(c) && !kWordChars.Contains(m_sc.chPrev))
            ClassifyWord();
        else if (c >= '0' && c <= '9' && !kWordChars.Contains(m_sc.chPrev) && m_sc.chPrev != '.')
            ClassifyNumber();
        else
            m_sc.SetState(SCE_CMAKE_DEFAULT);
    }

    // An argument starts after a blank, a parenthesis or a line end.
    bool StartsArgument() const
    {
        const int before = m_sc.chPrev;
        return m_sc.currentPos == 0 || IsBlank(before) || before == '(' || before == '\n' || before == '\r';
    }

    // The bracket's opening (after `offset` characters) belongs to the run;
    // the run ends only at the closing bracket.
    void OpenBracket(int equals, int offset)
    {
        m_equals = equals;
        // The closing bracket is looked for after the opening one.
        EndAfter(static_cast<Sci_PositionU>(offset + equals + 2), m_sc.state);
    }

    void ClassifyWord()
    {
        char word[kWordCapacity + 1];
        const int size = ReadWord(m_styler, Pos(), word, false);
        Sci_Position after = Pos() + size;
        if (size == 0)
        {
            while (kWordChars.Contains(static_cast<unsigned char>(m_styler[after])))
                ++after;
            return WordRun(after, SCE_CMAKE_DEFAULT);
        }
        Sci_Position next = after;
        while (IsBlank(static_cast<unsigned char>(m_styler[next])))
            ++next;
        if (m_styler[next] != '(')
            return WordRun(after, m_lists[kParameters]->InList(word) ? SCE_CMAKE_PARAMETERS : SCE_CMAKE_DEFAULT);
        char lower[kWordCapacity + 1];
        ReadWord(m_styler, Pos(), lower, true);
        const SBlockWord* block = FindBlockWord(lower);
        int style = SCE_CMAKE_DEFAULT;
        if (block && block->style != kByLists)
            style = block->style;
        else if (m_lists[kCommands]->InList(lower))
            style = SCE_CMAKE_COMMANDS;
        // Listed as written, as the stock lexer looked them up, or in lower
        // case, as CMake reads a command's name.
        else if (m_lists[kUserDefined]->InList(word) || m_lists[kUserDefined]->InList(lower))
            style = SCE_CMAKE_USERDEFINED;
        WordRun(after, style);
    }

    // A number is a run of digits and dots that no word character follows.
    void ClassifyNumber()
    {
        Sci_Position after = Pos();
        while (kNumberChars.Contains(static_cast<unsigned char>(m_styler[after])))
            ++after;
        if (kWordChars.Contains(static_cast<unsigned char>(m_styler[after])))
        {
            while (kWordChars.Contains(static_cast<unsigned char>(m_styler[after])))
                ++after;
            return WordRun(after, SCE_CMAKE_DEFAULT);
        }
        WordRun(after, SCE_CMAKE_NUMBER);
    }

    void WordRun(Sci_Position after, int style)
    {
        m_sc.SetState(style);
        EndAfter(static_cast<Sci_PositionU>(after - Pos()), SCE_CMAKE_DEFAULT);
    }

    // Only brackets and quoted strings go on past a line end: styling that
    // resumes on the next line must find what a run over both lines found.
    void EndLine()
    {
        if (m_runEnd == kNoEnd)
        {
            // A line comment takes its line end and ends with it.
            if (m_sc.state == SCE_CMAKE_COMMENT && m_equals < 0)
                EndAfter(1, SCE_CMAKE_DEFAULT);
            else if (m_sc.state == SCE_CMAKE_VARIABLE)
                EndAfter(1, SCE_CMAKE_DEFAULT);
            else if (m_sc.state == SCE_CMAKE_STRINGVAR)
                EndAfter(1, SCE_CMAKE_STRINGDQ);
        }
        m_escaped = false;
        m_styler.SetLineState(m_line++, m_equals + 1);
    }

    StyleContext m_sc;
    Accessor& m_styler;
    WordList** m_lists;
    Sci_Position m_line;
    Sci_PositionU m_runEnd = kNoEnd;
    int m_after = SCE_CMAKE_DEFAULT;
    int m_equals = -1; // of the open bracket, -1 outside one
    int m_depth = 0;   // of the braces of an open variable reference
    bool m_escaped = false;
};

void ColouriseCMakeDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList* keywordLists[],
                       Accessor& styler)
{
    MoveToLineStart(startPos, length, initStyle, styler);
    CMakeColouriser(startPos, length, initStyle, keywordLists, styler).Run();
}

// Whether a bracket comment is open at the end of the line ending before lineEnd.
bool CommentOpenAfter(const Accessor& styler, Sci_Position line, Sci_Position lineEnd)
{
    return line >= 0 && lineEnd > 0 && styler.GetLineState(line) > 0 &&
           styler.StyleAt(lineEnd - 1) == SCE_CMAKE_COMMENT;
}

// Whether a command's name starts at pos: a word in code, outside a
// comment, a string or a variable, with its '(' after it. Its style alone
// does not tell: a command the lists do not name has the default style, as
// an argument has.
bool StartsCommandName(const Accessor& styler, Sci_Position pos)
{
    if (!kWordStarts.Contains(static_cast<unsigned char>(styler[pos])) || !IsCommandStyle(styler.StyleAt(pos)))
        return false;
    if (pos > 0 && kWordChars.Contains(static_cast<unsigned char>(styler[pos - 1])))
        return false;
    Sci_Position next = pos;
    while (kWordChars.Contains(static_cast<unsigned char>(styler[next])))
        ++next;
    while (IsBlank(static_cast<unsigned char>(styler[next])))
        ++next;
    return styler[next] == '(';
}

// How far the line [start, end) opens (+) or closes (-) blocks: the block
// commands, and, with "fold.comment", bracket comments over several lines.
int LineFold(const Accessor& styler, Sci_Position line, Sci_Position start, Sci_Position end, bool foldComments,
             int& visible)
{
    int fold = 0;
    for (Sci_Position pos = start; pos < end; ++pos)
    {
        const int c = static_cast<unsigned char>(styler[pos]);
        if (!IsBlank(c) && c != '\r' && c != '\n')
            ++visible;
        char lower[kWordCapacity + 1];
        if (StartsCommandName(styler, pos) && ReadWord(styler, pos, lower, true) > 0)
        {
            if (const SBlockWord* block = FindBlockWord(lower))
                fold += block->fold;
        }
    }
    if (foldComments)
        fold += static_cast<int>(CommentOpenAfter(styler, line, end)) -
                static_cast<int>(CommentOpenAfter(styler, line - 1, start));
    return fold;
}

void FoldCMakeDoc(Sci_PositionU startPos, Sci_Position length, int initStyle, WordList*[], Accessor& styler)
{
    MoveToLineStart(startPos, length, initStyle, styler);
    const bool foldComments = styler.GetPropertyInt("fold.comment") != 0;
    const bool foldCompact = styler.GetPropertyInt("fold.compact", 1) != 0;
    const Sci_Position end = static_cast<Sci_Position>(startPos) + length;
    Sci_Position line = styler.GetLine(static_cast<Sci_Position>(startPos));
    int levelPrev = styler.LevelAt(line) & QM_FOLDLEVELNUMBERMASK;
    for (Sci_Position start = static_cast<Sci_Position>(startPos); start < end; ++line)
    {
        const Sci_Position next = std::min<Sci_Position>(styler.LineStart(line + 1), styler.Length());
        int visible = 0;
        const int levelNext =
            std::max(QM_FOLDLEVELBASE, levelPrev + LineFold(styler, line, start, next, foldComments, visible));
        int level = levelPrev;
        if (visible == 0 && foldCompact)
            level |= QM_FOLDLEVELWHITEFLAG;
        if (levelNext > levelPrev)
            level |= QM_FOLDLEVELHEADERFLAG;
        if (level != styler.LevelAt(line))
            styler.SetLevel(line, level);
        levelPrev = levelNext;
        if (next <= start)
            break;
        start = next;
    }
    const int flagsNext = styler.LevelAt(line) & ~QM_FOLDLEVELNUMBERMASK;
    styler.SetLevel(line, levelPrev | flagsNext);
}

const char* const cmakeWordListNames[] = {"Commands", "Parameters", "UserDefined", nullptr};
}

const LexerModule lmCMake(SCLEX_CMAKE, "cmake", ColouriseCMakeDoc, FoldCMakeDoc, cmakeWordListNames, 5);
