// Styling in idle time: a document styled a screenful at once and the rest
// in slices while the program is idle (the program's own lexers in one idle
// step) ends with the styles and fold levels of one pass over the whole
// text, with constructs that run across the slices' borders.
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "editor/IdleStyler.h"
#include "editor/lexers/LexerIds.h"
#include "editor/wxScintilla.h"
#include "support/TestSupport.h"

namespace
{
struct SLexerCase
{
    const char* name;
    int lexer;
    std::map<int, const char*> lists;
    // Repeated until the text is long enough for many slices; the long
    // comment and string runs cross slice borders.
    const char* unit;
};

const std::vector<SLexerCase>& Cases()
{
    static const std::vector<SLexerCase> cases = {
        {"cpp",
         wxSTC_LEX_CPP,
         {{0, "int return if else while"}},
         "/* a comment\n   over\n   lines */\n#if 0\nint hidden;\n#endif\nint f(int a) {\n  if (a) {\n"
         "    return \"text\";\n  } else {\n    while (a) a--;\n  }\n  return 0;\n}\n// line\n"},
        {"lua", wxSTC_LEX_LUA, {{0, "local function end if then return"}},
         "--[[ long\ncomment ]]\nlocal function f(x)\n  if x then\n    return [[long\nstring]]\n  end\nend\n"},
        {"python", wxSTC_LEX_PYTHON, {{0, "def return if class"}},
         "class A:\n    def f(self):\n        \"\"\"doc\n        string\"\"\"\n        if self:\n            return 1\n"},
        {"html", wxSTC_LEX_HTML, {},
         "<html>\n<!-- a\ncomment -->\n<script>\nvar x = 1;\n</script>\n<p class=\"a\">text\n</p>\n</html>\n"},
        {"abap", SCLEX_ABAP, {{0, "data type if endif"}, {2, "if"}, {3, "endif"}},
         "* comment\nDATA x TYPE i.\nIF x = 1.\n  WRITE 'text'.\nENDIF.\n\"note\n"},
        {"bibtex", SCLEX_BIBTEX, {{0, "title author"}},
         "@book{key,\n  title = {A {nested}\n  title},\n  author = \"B\",\n}\n% comment\n"},
        {"gcc", SCLEX_GCC, {}, "gcc -c a.c\na.c:1:2: error: bad\na.c:3:4: warning: odd\nmake: Entering directory '/x'\n"},
        {"fif", SCLEX_FIF, {}, "-proj\nfile.c\n  1: [f] a\n  2: b\n=\n"},
        {"svn", SCLEX_SVN, {}, "A  added.c\nM  changed.c\nD  gone.c\n? other\n"},
        {"cppcheck", SCLEX_CPPCHECK, {}, "[a.c:1]: (error) bad\nChecking a.c...\n"},
    };
    return cases;
}

std::string Repeated(const char* unit, std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += unit;
    return text;
}

class IdleStyling : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("styling"), wxPoint(40, 40), wxSize(700, 400));
        m_idle = new wxScintilla(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(340, 400));
        m_whole = new wxScintilla(m_frame, wxID_ANY, wxPoint(350, 0), wxSize(340, 400));
        m_frame->Show();
        qmtest::PumpPending();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        qmtest::PumpPending();
    }

    static void Prepare(wxScintilla& control, const SLexerCase& c, const std::string& text)
    {
        control.ClearAll();
        control.SetLexer(c.lexer);
        control.SetProperty(wxT("fold"), wxT("1"));
        control.SetProperty(wxT("fold.comment"), wxT("1"));
        control.SetProperty(wxT("fold.preprocessor"), wxT("1"));
        control.SetProperty(wxT("fold.html"), wxT("1"));
        for (const auto& list : c.lists)
            control.SetKeyWords(list.first, wxString::FromUTF8(list.second));
        control.SetTextRaw(text.c_str());
    }

    static std::string Styles(wxScintilla& control)
    {
        std::string styles;
        styles.reserve(static_cast<std::size_t>(control.GetLength()));
        for (int pos = 0; pos < control.GetLength(); ++pos)
            styles += static_cast<char>(control.GetStyleAt(pos));
        return styles;
    }

    static std::vector<int> FoldLevels(wxScintilla& control)
    {
        std::vector<int> levels;
        for (int line = 0; line < control.GetLineCount(); ++line)
            levels.push_back(control.GetFoldLevel(line));
        return levels;
    }

    wxFrame* m_frame = nullptr;
    wxScintilla* m_idle = nullptr;
    wxScintilla* m_whole = nullptr;
};
}

TEST_F(IdleStyling, StylesAndFoldLevelsEqualAWholeDocumentPass)
{
    for (const SLexerCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const std::string text = Repeated(c.unit, 400 * 1024);
        Prepare(*m_whole, c, text);
        m_whole->Colourise(0, -1);
        Prepare(*m_idle, c, text);

        CIdleStyler styler(*m_idle);
        styler.Start();
        // Only the first screenful is styled at once.
        EXPECT_TRUE(styler.Running());
        EXPECT_LT(m_idle->GetEndStyled(), m_idle->GetLength() / 2);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !styler.Running(); }));

        EXPECT_EQ(m_idle->GetLength(), m_idle->GetEndStyled());
        EXPECT_TRUE(Styles(*m_idle) == Styles(*m_whole)) << "styles differ";
        EXPECT_TRUE(FoldLevels(*m_idle) == FoldLevels(*m_whole)) << "fold levels differ";
    }
}

TEST_F(IdleStyling, AnEditDuringTheSlicesIsStyledAsAWholePassWouldStyleIt)
{
    const SLexerCase& cpp = Cases().front();
    std::string text = Repeated(cpp.unit, 400 * 1024);
    Prepare(*m_idle, cpp, text);
    CIdleStyler styler(*m_idle);
    styler.Start();
    ASSERT_TRUE(styler.Running());
    // A comment opened near the top changes the styles of everything after it.
    m_idle->InsertTextRaw(10, "/*");
    text.insert(10, "/*");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !styler.Running(); }));

    Prepare(*m_whole, cpp, text);
    m_whole->Colourise(0, -1);
    EXPECT_TRUE(Styles(*m_idle) == Styles(*m_whole)) << "styles differ";
    EXPECT_TRUE(FoldLevels(*m_idle) == FoldLevels(*m_whole)) << "fold levels differ";
}

TEST_F(IdleStyling, StylesInPlaceAreNotMadeAgain)
{
    const SLexerCase& cpp = Cases().front();
    Prepare(*m_idle, cpp, Repeated(cpp.unit, 64 * 1024));
    CIdleStyler styler(*m_idle);
    styler.Start();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !styler.Running(); }));
    // A style no lexer gives, put by hand: styling again would replace it.
    m_idle->StartStyling(0);
    m_idle->SetStyling(1, 31);
    m_idle->StartStyling(m_idle->GetLength());

    // The same lexer, keywords and properties, as a second set-up pass sets them.
    m_idle->SetLexer(cpp.lexer);
    m_idle->SetProperty(wxT("fold"), wxT("1"));
    m_idle->SetKeyWords(0, wxString::FromUTF8(cpp.lists.at(0)));
    styler.Start();
    EXPECT_FALSE(styler.Running());
    EXPECT_EQ(31, m_idle->GetStyleAt(0));

    // Other keywords are other input: the text is styled again.
    m_idle->SetKeyWords(0, wxT("int"));
    styler.Start();
    EXPECT_NE(31, m_idle->GetStyleAt(0));
}

TEST_F(IdleStyling, AContainerThatNobodyStylesEndsTheSlices)
{
    m_idle->SetLexer(wxSTC_LEX_CONTAINER);
    m_idle->SetTextRaw(Repeated("plain text\n", 256 * 1024).c_str());
    CIdleStyler styler(*m_idle);
    styler.Start();
    EXPECT_FALSE(styler.Running());
}

// A slice sends one style-change notification for its range and none per
// fold level; a slice of lines on screen is repainted.
TEST_F(IdleStyling, ASliceSendsOneStyleChangeAndNoFoldChanges)
{
    const SLexerCase& cpp = Cases().front();
    Prepare(*m_idle, cpp, Repeated(cpp.unit, 400 * 1024));
    qmtest::PumpPending();
    int styleChanges = 0, foldChanges = 0, paints = 0;
    int changedFrom = -1, changedLength = -1;
    m_idle->Bind(wxEVT_SCI_MODIFIED, [&](wxScintillaEvent& event) {
        if (event.GetModificationType() & wxSTC_MOD_CHANGESTYLE)
        {
            ++styleChanges;
            changedFrom = event.GetPosition();
            changedLength = event.GetLength();
        }
        if (event.GetModificationType() & wxSTC_MOD_CHANGEFOLD)
            ++foldChanges;
    });
    m_idle->Bind(wxEVT_SCI_PAINTED, [&](wxScintillaEvent&) { ++paints; });

    const int from = m_idle->PositionFromLine(2000), to = m_idle->PositionFromLine(4000);
    m_idle->ColouriseInBackground(from, to);
    EXPECT_EQ(1, styleChanges);
    EXPECT_EQ(0, foldChanges);
    EXPECT_EQ(from, changedFrom);
    EXPECT_EQ(to - from, changedLength);
    // Line 2001 opens a function's block, 2010 a comment over three lines.
    EXPECT_EQ(wxSTC_C_COMMENT, m_idle->GetStyleAt(m_idle->PositionFromLine(2011))) << "the slice is styled";
    EXPECT_TRUE(m_idle->GetFoldLevel(2001) & wxSTC_FOLDLEVELHEADERFLAG) << "and folded";

    // The control's own call, for comparison: a notification per block and per line.
    m_idle->Colourise(m_idle->PositionFromLine(5000), m_idle->PositionFromLine(6000));
    EXPECT_GT(foldChanges, 0);

    paints = 0;
    m_idle->StartStyling(0);
    m_idle->ColouriseInBackground(0, m_idle->PositionFromLine(10));
    EXPECT_TRUE(qmtest::PumpUntil([&] { return paints > 0; })) << "lines on screen are repainted";
}
