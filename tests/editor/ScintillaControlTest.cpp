// The editing control in a real window: the program's lexers selected by
// number, name and raw message and run on the control's text as on a string,
// the typed character in notification events,
// the fixed call-tip place and the checked raw message senders.
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/popupwin.h>

#include "editor/NativeWindow.h"
#include "editor/RawMessageGuard.h"
#include "editor/lexers/LexerCatalogue.h"
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerInstance.h"
#include "editor/lexers/StringLexDocument.h"
#include "editor/wxScintilla.h"
#include "support/TestSupport.h"

namespace
{
class ScintillaControl : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("editor"), wxPoint(40, 40), wxSize(900, 500));
        m_ctrl = new wxScintilla(m_frame, wxID_ANY);
        m_frame->Show();
        qmtest::PumpPending();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        qmtest::PumpPending();
    }

    // Styles of the whole text, one character per byte ('0'-'9').
    std::string Styles()
    {
        std::string styles;
        for (int pos = 0; pos < m_ctrl->GetLength(); ++pos)
            styles += static_cast<char>('0' + m_ctrl->GetStyleAt(pos));
        return styles;
    }

    std::vector<int> FoldLevels()
    {
        std::vector<int> levels;
        for (int line = 0; line < m_ctrl->GetLineCount(); ++line)
            levels.push_back(m_ctrl->GetFoldLevel(line));
        return levels;
    }

    wxWindow* CallTipWindow()
    {
        for (wxWindow* child : m_ctrl->GetChildren())
        {
            if (wxDynamicCast(child, wxPopupWindow) && child->IsShown())
                return child;
        }
        return nullptr;
    }

    wxFrame* m_frame = nullptr;
    wxScintilla* m_ctrl = nullptr;
};

const char* kBibText = "@book{k,\n  title = {A},\n}\n";
const char* kBibStyles = "55555389099666669193939030";

std::string WithLineEnds(const std::string& text, const std::string& eol)
{
    std::string result;
    for (char c : text)
        result += c == '\n' ? eol : std::string(1, c);
    return result;
}

// The styles and fold levels a whole run of the lexer leaves on text held in a string.
std::pair<std::string, std::vector<int>> RunOnString(int lexer, const std::string& text,
                                                     const std::map<int, const char*>& lists)
{
    StringLexDocument document(text);
    LexerInstance instance(*LexerCatalogue::Find(lexer));
    for (const auto& list : lists)
        instance.SetWordList(list.first, list.second);
    instance.Run(document, 0, document.Length(), 0, true);
    std::string styles;
    for (char style : document.Styles())
        styles += static_cast<char>('0' + style);
    std::vector<int> levels;
    for (Sci_Position line = 0; line < document.LineCount(); ++line)
        levels.push_back(document.GetLevel(line));
    return {styles, levels};
}
}

TEST_F(ScintillaControl, OwnLexersRunOnTheControlAsOnAStringAlsoFromAnEditedLine)
{
    struct Subject
    {
        int lexer;
        std::map<int, const char*> lists;
        const char* text;
        const char* insertedLine;
        int atLine;
    };
    const std::vector<Subject> subjects = {
        {SCLEX_FIF, {}, "-proj\nfile.c\n  1: [f] a\n  2: b\n=\n", "other.c\n", 3},
        {SCLEX_ABAP,
         {{0, "call~function if endif"}, {2, "if"}, {3, "endif"}},
         "* c\n* d\nif a = 1.\n  call function 'F'\n    exporting a = 1.\nendif.\nx",
         "y = 2.\n",
         3},
        {SCLEX_BIBTEX, {{0, "title"}}, "@book{x,\n  title = {A},\n}\n\n@book{y,\n}\n% c", "% note\n", 4},
    };
    m_ctrl->SetProperty(wxT("fold"), wxT("1"));
    for (const Subject& subject : subjects)
    {
        for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")})
        {
            m_ctrl->SetLexer(subject.lexer);
            for (const auto& list : subject.lists)
                m_ctrl->SetKeyWords(list.first, wxString::FromUTF8(list.second));
            std::string text = WithLineEnds(subject.text, eol);
            m_ctrl->SetTextRaw(text.c_str());
            m_ctrl->Colourise(0, -1);
            auto expected = RunOnString(subject.lexer, text, subject.lists);
            EXPECT_EQ(Styles(), expected.first) << subject.lexer << " " << eol.size();
            EXPECT_EQ(FoldLevels(), expected.second) << subject.lexer << " " << eol.size();

            // The line-start cache of the run then begins at the edited line.
            const std::string inserted = WithLineEnds(subject.insertedLine, eol);
            const int at = m_ctrl->PositionFromLine(subject.atLine);
            m_ctrl->InsertTextRaw(at, inserted.c_str());
            m_ctrl->Colourise(at, -1);
            text.insert(static_cast<std::size_t>(at), inserted);
            expected = RunOnString(subject.lexer, text, subject.lists);
            EXPECT_EQ(Styles(), expected.first) << subject.lexer << " edited " << eol.size();
            EXPECT_EQ(FoldLevels(), expected.second) << subject.lexer << " edited " << eol.size();
        }
    }
}

TEST_F(ScintillaControl, OwnLexerByNumberStylesOnColourise)
{
    m_ctrl->SetText(wxT("cc -c a.c\nld a.o\n"));
    m_ctrl->SetLexer(SCLEX_GCC);
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetStyleAt(0), SCLEX_GCC_OUTPUT);
    EXPECT_EQ(Styles(), std::string(17, '5'));
    EXPECT_EQ(m_ctrl->GetLexer(), SCLEX_GCC);
    EXPECT_EQ(m_ctrl->GetLexerLanguage(), wxT("gcc"));
    EXPECT_EQ(m_ctrl->DescribeKeyWordSets(), wxT("Internal Commands\nExternal Commands"));

    // Other numbers and names are the stock lexers'.
    m_ctrl->SetLexer(wxSTC_LEX_CPP);
    EXPECT_EQ(m_ctrl->GetLexer(), wxSTC_LEX_CPP);
    EXPECT_FALSE(m_ctrl->HasOwnLexer());
    m_ctrl->SetLexerLanguage(wxT("svn"));
    EXPECT_EQ(m_ctrl->GetLexer(), SCLEX_SVN);
    m_ctrl->SetLexerLanguage(wxT("lua"));
    EXPECT_EQ(m_ctrl->GetLexer(), wxSTC_LEX_LUA);
    EXPECT_EQ(m_ctrl->GetLexerLanguage(), wxT("lua"));
}

TEST_F(ScintillaControl, NumberFortyNineIsTheBibTeXLexer)
{
    m_ctrl->SetText(wxString::FromUTF8(kBibText));
    m_ctrl->SetLexer(SCLEX_BIBTEX);
    m_ctrl->SetKeyWords(0, wxT("author title year"));
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetLexer(), SCLEX_BIBTEX);
    EXPECT_EQ(m_ctrl->GetLexerLanguage(), wxT("bib"));
    EXPECT_EQ(Styles(), kBibStyles);

    // Changing the keywords restyles.
    m_ctrl->SetKeyWords(0, wxT("author"));
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetStyleAt(11), SCE_BIB_TEXT);
}

TEST_F(ScintillaControl, AbapPhraseOverALineEndIsRestyledFromItsFirstWord)
{
    m_ctrl->SetText(wxT("call\nfunction x.\ny."));
    m_ctrl->SetLexerLanguage(wxT("abap"));
    m_ctrl->SetKeyWords(0, wxT("call~function"));
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(Styles().substr(0, 13), std::string(13, '7'));

    // An edit on the second line restyles from there; the phrase still holds.
    m_ctrl->InsertText(m_ctrl->GetLength(), wxT("z"));
    m_ctrl->Colourise(m_ctrl->PositionFromLine(1), -1);
    EXPECT_EQ(Styles().substr(0, 13), std::string(13, '7'));
    EXPECT_EQ(m_ctrl->GetLexer(), SCLEX_ABAP);
}

TEST_F(ScintillaControl, RawMessagesSelectTheSameLexers)
{
    m_ctrl->SetText(wxString::FromUTF8(kBibText));
    EXPECT_EQ(m_ctrl->SendMsg(SCI_SETLEXER, SCLEX_BIBTEX), 0);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_GETLEXER), SCLEX_BIBTEX);
    m_ctrl->SendConstString(SCI_SETKEYWORDS, 0, "author title year");
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(Styles(), kBibStyles);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_GETLEXERLANGUAGE, 0, 0), 3);

    m_ctrl->SendConstString(SCI_SETLEXERLANGUAGE, 0, "fif");
    EXPECT_EQ(m_ctrl->GetLexer(), SCLEX_FIF);
    m_ctrl->SendMsg(SCI_SETLEXER, wxSTC_LEX_PYTHON);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_GETLEXER), wxSTC_LEX_PYTHON);
    EXPECT_EQ(m_ctrl->GetLexerLanguage(), wxT("python"));
}

TEST_F(ScintillaControl, HandlersMayRestyleOrSwitchLexersWhileALexerRuns)
{
    m_ctrl->SetText(wxT("-proj\nfile.c\n  1: a\n  2: b\n=\n"));
    m_ctrl->SetProperty(wxT("fold"), wxT("1"));
    m_ctrl->SetLexer(SCLEX_FIF);
    int notifications = 0;
    m_ctrl->Bind(wxEVT_SCI_MODIFIED, [&](wxScintillaEvent& event) {
        if (!(event.GetModificationType() & (wxSTC_MOD_CHANGESTYLE | wxSTC_MOD_CHANGEFOLD)))
            return;
        if (++notifications == 1)
            m_ctrl->Colourise(0, -1); // asks again while the run is in progress
        else if (notifications == 2)
            m_ctrl->SetLexer(wxSTC_LEX_CPP); // drops the running lexer
    });
    m_ctrl->Colourise(0, -1);
    EXPECT_GE(notifications, 2);
    EXPECT_EQ(m_ctrl->GetLexer(), wxSTC_LEX_CPP);
    EXPECT_EQ(m_ctrl->GetStyleAt(0), SCLEX_FIF_PROJECT);
}

TEST_F(ScintillaControl, PropertiesReachTheLexer)
{
    m_ctrl->SetText(wxT("@book{x,\n}\n\n@book{y,\n}\n"));
    m_ctrl->SetLexer(SCLEX_BIBTEX);
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetFoldLevel(0), QM_FOLDLEVELBASE); // no folding without "fold"

    EXPECT_EQ(m_ctrl->SendProperty("fold", "1"), 0);
    EXPECT_EQ(m_ctrl->GetPropertyInt(wxT("fold")), 1);
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetFoldLevel(0), QM_FOLDLEVELBASE | QM_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(m_ctrl->GetFoldLevel(2), QM_FOLDLEVELBASE | QM_FOLDLEVELWHITEFLAG);

    m_ctrl->SetProperty(wxT("fold.compact"), wxT("0"));
    m_ctrl->Colourise(0, -1);
    EXPECT_EQ(m_ctrl->GetFoldLevel(2), QM_FOLDLEVELBASE);

    EXPECT_EQ(m_ctrl->SendProperty(nullptr, "1"), 0);
    EXPECT_EQ(m_ctrl->SendProperty("fold", nullptr), 0);
    EXPECT_EQ(m_ctrl->GetPropertyInt(wxT("fold")), 1);
}

TEST_F(ScintillaControl, TypedCharacterTravelsInTheEvent)
{
    int typed = -1;
    int margin = -1;
    bool modifiedIsProgramEvent = false;
    m_ctrl->Bind(wxEVT_SCI_CHARADDED, [&](wxScintillaEvent& event) { typed = event.GetChar(); });
    m_ctrl->Bind(wxEVT_SCI_MARGINCLICK, [&](wxScintillaEvent& event) { margin = event.GetChar(); });
    m_ctrl->Bind(wxEVT_STC_MODIFIED, [&](wxStyledTextEvent& event) {
        modifiedIsProgramEvent = dynamic_cast<wxScintillaEvent*>(&event) != nullptr;
        event.Skip();
    });

    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'a';
    key.m_uniChar = 'a';
    key.SetEventObject(m_ctrl);
    m_ctrl->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(typed, 97);
    EXPECT_EQ(m_ctrl->GetText(), wxT("a"));
    EXPECT_TRUE(modifiedIsProgramEvent);

    wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, m_ctrl->GetId());
    click.SetEventObject(m_ctrl);
    click.SetKey(97);
    click.SetMargin(1);
    m_ctrl->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(margin, 0);

    wxScintillaEvent fresh(wxEVT_SCI_KEY, 7);
    EXPECT_EQ(fresh.GetChar(), 0);
    EXPECT_EQ(fresh.GetId(), 7);
    EXPECT_EQ(fresh.GetDragResult(), wxDragNone);
    fresh.SetChar(65);
    std::unique_ptr<wxEvent> copy(fresh.Clone());
    EXPECT_EQ(static_cast<wxScintillaEvent*>(copy.get())->GetChar(), 65);
}

TEST_F(ScintillaControl, CallTipShowExtPlacesTheTipAtTheFixedPlace)
{
    m_ctrl->SetText(wxT("call(a, b)\n"));
    m_ctrl->GotoPos(5);
    m_ctrl->CallTipShowExt(5, wxT("call(int a, int b)"));
    EXPECT_TRUE(m_ctrl->CallTipActive());
    EXPECT_EQ(m_ctrl->CallTipPosAtStart(), 5);
    wxWindow* tip = CallTipWindow();
    ASSERT_NE(tip, nullptr);
    const wxPoint expected = m_ctrl->ClientToScreen(wxPoint(250, 0));
    EXPECT_TRUE(qmtest::PumpUntil([&] { return CNativeWindow::ScreenPosition(tip) == expected; }))
        << CNativeWindow::ScreenPosition(tip).x << "," << CNativeWindow::ScreenPosition(tip).y << " expected "
        << expected.x << "," << expected.y;
    m_ctrl->CallTipCancel();
    EXPECT_FALSE(m_ctrl->CallTipActive());

    // Near the right edge of the display the tip goes left of the control.
    m_frame->Move(wxGetDisplaySize().x - 130, 40);
    qmtest::PumpPending();
    m_ctrl->CallTipShowExt(5, wxT("call(int a, int b)"));
    tip = CallTipWindow();
    ASSERT_NE(tip, nullptr);
    const wxPoint client = m_ctrl->ClientToScreen(wxPoint(0, 0));
    const wxPoint left(client.x - tip->GetSize().x, client.y);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return CNativeWindow::ScreenPosition(tip) == left; }))
        << CNativeWindow::ScreenPosition(tip).x << " expected " << left.x;
    m_ctrl->CallTipCancel();

    // The raw message does the same.
    EXPECT_EQ(m_ctrl->SendConstString(SCI_CALLTIPSHOWEXT, 0, "tip"), 0);
    EXPECT_TRUE(m_ctrl->CallTipActive());
    m_ctrl->CallTipCancel();
    EXPECT_FALSE(m_ctrl->CallTipActive());
}

TEST(ScintillaEvent, TextAndDragTextAreFieldsOfTheirOwn)
{
    wxScintillaEvent event(wxEVT_SCI_DO_DROP, 1);
    event.SetText(wxT("text"));
    event.SetDragText(wxT("dragged"));
    EXPECT_EQ(wxT("text"), event.GetText());
    EXPECT_EQ(wxT("dragged"), event.GetDragText());
    std::unique_ptr<wxEvent> copy(event.Clone());
    EXPECT_EQ(wxT("text"), static_cast<wxScintillaEvent*>(copy.get())->GetText());
    EXPECT_EQ(wxT("dragged"), static_cast<wxScintillaEvent*>(copy.get())->GetDragText());
    EXPECT_EQ(wxT(""), wxScintillaEvent().GetDragText());
}

// The component hands a drop's text to the handlers as the drag text and
// drops the drag text they leave.
TEST_F(ScintillaControl, ADropHandlerSeesAndMayChangeTheDragText)
{
    m_ctrl->SetText(wxT("0123"));
    wxString offered;
    m_ctrl->Bind(wxEVT_SCI_DO_DROP, [&](wxScintillaEvent& event) {
        offered = event.GetDragText();
        event.SetDragText(wxT("ZZ"));
        event.SetDragResult(wxDragCopy);
    });
    const wxPoint end = m_ctrl->PointFromPosition(4);
    EXPECT_TRUE(m_ctrl->DoDropText(end.x, end.y, wxT("XY")));
    EXPECT_EQ(wxT("XY"), offered);
    EXPECT_EQ(wxT("0123ZZ"), m_ctrl->GetText());
}

// A call tip far wider or taller than any display is cut to what a window
// can hold, by the member, the fixed-place member and the raw message alike;
// a cut never splits a character.
TEST_F(ScintillaControl, ACallTipIsCutToAWindowTheToolkitCanMake)
{
    std::string manyLines;
    for (int i = 0; i < 3000; ++i)
        manyLines += "line\n";
    std::string wide;
    for (int i = 0; i < 6000; ++i)
        wide += "\xC3\xA9"; // e acute
    const std::string tips[] = {std::string(6000, 'w'), manyLines, wide};
    m_ctrl->SetText(wxT("call(a, b)\n"));
    const int bound = wxScintilla::kCallTipExtent + 64; // the tip's own border
    for (const std::string& tip : tips)
    {
        const wxString text = wxString::FromUTF8(tip.c_str());
        const std::string shown = m_ctrl->ShownCallTip(tip);
        EXPECT_LT(shown.size(), tip.size());
        EXPECT_FALSE(wxString::FromUTF8(shown.c_str()).empty()) << "cut between the bytes of a character";
        for (int way = 0; way < 3; ++way)
        {
            if (way == 0)
                m_ctrl->CallTipShow(5, text);
            else if (way == 1)
                m_ctrl->CallTipShowExt(5, text);
            else
                m_ctrl->SendConstString(SCI_CALLTIPSHOW, 5, tip.c_str());
            EXPECT_TRUE(m_ctrl->CallTipActive()) << way;
            const wxWindow* window = CallTipWindow();
            ASSERT_NE(window, nullptr) << way;
            EXPECT_LE(window->GetSize().x, bound) << way;
            EXPECT_LE(window->GetSize().y, bound) << way;
            m_ctrl->CallTipCancel();
        }
    }
    EXPECT_EQ("call(int a,\n int b)", m_ctrl->ShownCallTip("call(int a,\n int b)")) << "a tip that fits stays whole";
}

// How much processor time the slowest of some calls took.
template <typename Call>
std::chrono::duration<double> Slowest(std::initializer_list<Call> calls)
{
    std::chrono::duration<double> slowest{0};
    for (const Call& call : calls)
    {
        const auto start = qmtest::ThreadTime();
        call();
        slowest = std::max<std::chrono::duration<double>>(slowest, qmtest::ThreadTime() - start);
    }
    return slowest;
}

// A stall, not a speed: far beyond the work any of these calls does when
// sound, in the sanitizer build too.
constexpr std::chrono::seconds kStall{2};

// A header level for a line outside the document, from the member or the raw
// message: nothing is stored, and the call returns at once (where the
// component folds by itself, it would walk every line number from there to
// the document).
TEST_F(ScintillaControl, FoldLevelsOfLinesOutsideTheDocumentAreNotStored)
{
    m_ctrl->SetText(wxT("a\nb\nc\n"));
    m_ctrl->SetAutomaticFold(wxSTC_AUTOMATICFOLD_SHOW | wxSTC_AUTOMATICFOLD_CLICK | wxSTC_AUTOMATICFOLD_CHANGE);
    const int header = wxSTC_FOLDLEVELBASE | wxSTC_FOLDLEVELHEADERFLAG;
    for (int line : {-1, -2, -1000, INT_MIN, 4, 1000, INT_MAX})
    {
        const auto slowest = Slowest<std::function<void()>>(
            {[&] { m_ctrl->SetFoldLevel(line, header); },
             [&] { m_ctrl->SendMsg(qmc::SCI_SETFOLDLEVEL, line, header); }});
        EXPECT_LT(slowest, kStall) << "line " << line;
        EXPECT_EQ(wxSTC_FOLDLEVELBASE, m_ctrl->GetFoldLevel(line)) << "line " << line;
    }
    m_ctrl->SetFoldLevel(1, header);
    EXPECT_EQ(header, m_ctrl->GetFoldLevel(1));
    m_ctrl->SendMsg(qmc::SCI_SETFOLDLEVEL, 2, header + 1);
    EXPECT_EQ(header + 1, m_ctrl->GetFoldLevel(2));
}

// A split at a negative or tiny width would end a line after every
// character or two; it splits nothing. The view's width and real widths split.
TEST_F(ScintillaControl, SplittingLinesAtANegativeOrTinyWidthSplitsNothing)
{
    wxString line;
    for (int i = 0; i < 2000; ++i)
        line += wxT("ab ");
    auto split = [&](const std::function<void()>& call) {
        m_ctrl->SetText(line);
        m_ctrl->SetTargetStart(0);
        m_ctrl->SetTargetEnd(m_ctrl->GetLength());
        EXPECT_LT(Slowest<std::function<void()>>({call}), kStall);
        return m_ctrl->GetLineCount();
    };
    for (int width : {-1, -65536, INT_MIN, 1, 19, wxScintilla::kMinSplitWidth - 1})
    {
        EXPECT_EQ(1, split([&] { m_ctrl->LinesSplit(width); })) << width;
        EXPECT_EQ(1, split([&] { m_ctrl->SendMsg(qmc::SCI_LINESSPLIT, width); })) << width;
    }
    EXPECT_EQ(1, split([&] { m_ctrl->SendMsg(qmc::SCI_LINESSPLIT, 65536); })) << "beyond every size argument";
    for (int width : {0, wxScintilla::kMinSplitWidth, 400})
    {
        EXPECT_GT(split([&] { m_ctrl->LinesSplit(width); }), 1) << width;
        EXPECT_GT(split([&] { m_ctrl->SendMsg(qmc::SCI_LINESSPLIT, width); }), 1) << width;
    }
}

// A view that answers for its selection start itself (the override does not
// compile unless the control's member is virtual).
class CMarkedStart : public wxScintilla
{
public:
    explicit CMarkedStart(wxWindow* parent) : wxScintilla(parent) {}
    int GetSelectionStart() const override { return wxScintilla::GetSelectionStart() + 1000; }
};

TEST_F(ScintillaControl, SelectionStartIsVirtualAndAsksTheComponent)
{
    m_ctrl->SetText(wxT("hello world"));
    m_ctrl->SetSelection(3, 8);
    EXPECT_EQ(m_ctrl->GetSelectionStart(), 3);
    EXPECT_EQ(m_ctrl->GetSelectionStart(), m_ctrl->wxStyledTextCtrl::SendMsg(SCI_GETSELECTIONSTART, 0, 0));
    EXPECT_EQ(m_ctrl->GetCurrentPos(), 8);

    wxScintilla* view = new CMarkedStart(m_frame);
    view->SetText(wxT("hello world"));
    view->SetSelection(2, 4);
    EXPECT_EQ(view->GetSelectionStart(), 1002);
}

TEST_F(ScintillaControl, ADropHandlerMayMoveTheDropPosition)
{
    m_ctrl->SetText(wxT("0123456789"));
    int dropped = -1;
    m_ctrl->Bind(wxEVT_SCI_DO_DROP, [&](wxScintillaEvent& event) {
        dropped = event.GetPosition();
        event.SetPosition(0);
        event.SetDragResult(wxDragCopy);
    });
    const wxPoint end = m_ctrl->PointFromPosition(10);
    EXPECT_TRUE(m_ctrl->DoDropText(end.x, end.y, wxT("XY")));
    EXPECT_EQ(dropped, 10);
    EXPECT_EQ(m_ctrl->GetText(), wxT("XY0123456789"));
}

// A drop made by a call, with no drag before it, offers its handlers "none"
// (the toolkit leaves the result unset then); no handler, no drop.
TEST_F(ScintillaControl, ADropWithoutADragStartsFromNone)
{
    m_ctrl->SetText(wxT("0123"));
    wxDragResult offered = wxDragError;
    m_ctrl->Bind(wxEVT_SCI_DO_DROP, [&](wxScintillaEvent& event) {
        offered = event.GetDragResult();
        event.Skip();
    });
    const wxPoint end = m_ctrl->PointFromPosition(4);
    m_ctrl->DoDropText(end.x, end.y, wxT("XY"));
    EXPECT_EQ(wxDragNone, offered);
    EXPECT_EQ(wxT("0123"), m_ctrl->GetText());
}

// A handler that edits the text when it hears of restyling hears of it once
// the lexer is done with the text (the edit is large enough to move the
// component's buffer under a run still reading it).
TEST_F(ScintillaControl, HandlersHearOfAStylingRunWhenItIsOver)
{
    m_ctrl->SetText(wxString::FromUTF8(kBibText));
    m_ctrl->SetLexer(SCLEX_BIBTEX);
    bool edited = false;
    // Unbound before the test returns: the control styles (and notifies)
    // again when it paints, after `edited` is gone.
    const auto onModified = [&](wxScintillaEvent& event) {
        if ((event.GetModificationType() & wxSTC_MOD_CHANGESTYLE) && !edited)
        {
            edited = true;
            m_ctrl->AppendText(wxString('x', 200000));
        }
    };
    m_ctrl->Bind(wxEVT_SCI_MODIFIED, onModified);
    m_ctrl->Colourise(0, -1);
    m_ctrl->Unbind(wxEVT_SCI_MODIFIED, onModified);
    EXPECT_TRUE(edited);
    EXPECT_EQ(m_ctrl->GetLength(), static_cast<int>(std::strlen(kBibText)) + 200000);
}

TEST_F(ScintillaControl, RawSendersKeepTheComponentInsideTheStringsGiven)
{
    m_ctrl->SetText(wxT("0123456789"));
    const int SCI_ADDTEXT = 2001, SCI_SETTEXT = 2181, SCI_GETTEXT = 2182, SCI_GETTEXTRANGE = 2162,
              SCI_GETLINE = 2153, SCI_SETDOCPOINTER = 2358, SCI_REPLACETARGET = 2194, SCI_GETCURLINE = 2027;

    // A size query with lParam 0 passes; a number in place of a buffer does not.
    EXPECT_EQ(m_ctrl->SendMsg(SCI_GETTEXT, 0, 0), 11);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_GETTEXTRANGE, 0, 12345), 0);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_SETTEXT, 0, 12345), 0);
    EXPECT_EQ(m_ctrl->SendMsg(SCI_SETDOCPOINTER, 0, 12345), 0);
    EXPECT_EQ(m_ctrl->GetText(), wxT("0123456789"));

    // Messages that write get a buffer of their own: the caller's is untouched.
    char small[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(m_ctrl->SendString(SCI_GETTEXT, 1000000, small), 10);
    EXPECT_EQ(m_ctrl->SendString(SCI_GETLINE, 0, small), 10);
    EXPECT_EQ(m_ctrl->SendString(SCI_GETCURLINE, 1000, small), 0);
    EXPECT_STREQ(small, "xyz");

    // Messages that read a count never read past the string.
    EXPECT_EQ(m_ctrl->SendConstString(SCI_ADDTEXT, 100, "abc"), 0);
    EXPECT_EQ(m_ctrl->GetText(), wxT("0123456789"));
    m_ctrl->GotoPos(10);
    m_ctrl->SendConstString(SCI_ADDTEXT, 3, "abc");
    EXPECT_EQ(m_ctrl->GetText(), wxT("0123456789abc"));
    m_ctrl->SetTargetStart(0);
    m_ctrl->SetTargetEnd(3);
    EXPECT_EQ(m_ctrl->SendConstString(SCI_REPLACETARGET, -1, "XY"), 2);
    EXPECT_EQ(m_ctrl->GetText(), wxT("XY3456789abc"));
    EXPECT_EQ(m_ctrl->SendConstString(SCI_SETTEXT, 0, nullptr), 0);
    EXPECT_EQ(m_ctrl->GetText(), wxT("XY3456789abc"));
    char target[] = "target";
    m_ctrl->SendString(SCI_SETTEXT, 0, target);
    EXPECT_EQ(m_ctrl->GetText(), wxT("target"));

    // Style bytes must cover the margin text they style.
    const int SCI_MARGINSETTEXT = 2530, SCI_MARGINSETSTYLES = 2534, SCI_MARGINGETSTYLES = 2535;
    m_ctrl->SendConstString(SCI_MARGINSETTEXT, 0, "abcdef");
    EXPECT_EQ(m_ctrl->SendConstString(SCI_MARGINSETSTYLES, 0, "\x01\x01"), 0);
    m_ctrl->SendConstString(SCI_MARGINSETSTYLES, 0, "\x01\x01\x01\x01\x01\x01");
    EXPECT_EQ(m_ctrl->SendString(SCI_MARGINGETSTYLES, 0, small), 6);
    EXPECT_STREQ(small, "xyz");

    // Strings for both parameters, as for properties.
    EXPECT_EQ(m_ctrl->SendConstConstString(SCI_SETPROPERTY, "my.key", "42"), 0);
    EXPECT_EQ(m_ctrl->GetPropertyInt(wxT("my.key")), 42);
    // A getter given nil writes into a buffer of its own and answers the length.
    EXPECT_EQ(m_ctrl->SendConstConstString(4008, "my.key", nullptr), 2);

    // A character's stand-in text stays short: the component draws it through a fixed buffer.
    const int SCI_SETREPRESENTATION = 2665, SCI_GETREPRESENTATION = 2666;
    const std::string longStandIn(300, 'w');
    m_ctrl->SendConstConstString(SCI_SETREPRESENTATION, "1", longStandIn.c_str());
    EXPECT_EQ(0, m_ctrl->SendConstConstString(SCI_GETREPRESENTATION, "1", nullptr));
    m_ctrl->SendConstConstString(SCI_SETREPRESENTATION, "1", "one");
    EXPECT_EQ(3, m_ctrl->SendConstConstString(SCI_GETREPRESENTATION, "1", nullptr));
}

TEST_F(ScintillaControl, StyleSpecsMakeOnlyFontSizesStyleSetSizeTakes)
{
    const int size = m_ctrl->StyleGetSize(5);
    m_ctrl->StyleSetSpec(5, wxT("bold,size:99999999,fore:#ff0000"));
    EXPECT_EQ(size, m_ctrl->StyleGetSize(5));
    EXPECT_TRUE(m_ctrl->StyleGetBold(5));
    EXPECT_EQ(wxColour(255, 0, 0), m_ctrl->StyleGetForeground(5));
    m_ctrl->StyleSetSpec(5, wxT("size:-3"));
    EXPECT_EQ(size, m_ctrl->StyleGetSize(5));
    m_ctrl->StyleSetSpec(5, wxT("italic,size:14"));
    EXPECT_EQ(14, m_ctrl->StyleGetSize(5));
    EXPECT_TRUE(m_ctrl->StyleGetItalic(5));
}

namespace
{
TEST_F(ScintillaControl, OnlyKeyboardCommandsRunAsKeyCommands)
{
    m_ctrl->SetText(wxT("one two"));
    m_ctrl->CmdKeyExecute(2377); // a message with a pointer parameter
    m_ctrl->CmdKeyExecute(2150); // FINDTEXT, which reads a structure
    m_ctrl->CmdKeyAssign('K', wxSTC_KEYMOD_CTRL, 2150);
    EXPECT_EQ(m_ctrl->SendMsg(2070, 'K' + (wxSTC_KEYMOD_CTRL << 16), 2150), 0);
    m_ctrl->CmdKeyExecute(wxSTC_CMD_DOCUMENTEND);
    EXPECT_EQ(m_ctrl->GetCurrentPos(), 7);
    m_ctrl->CmdKeyExecute(wxSTC_CMD_SELECTALL);
    EXPECT_EQ(m_ctrl->GetSelectedText(), wxT("one two"));
}

TEST_F(ScintillaControl, ImagesMustBeXpmTextThatFitsItsHeader)
{
    const int SCI_MARKERDEFINEPIXMAP = 2049, SCI_REGISTERIMAGE = 2405;
    const char* good = "/* XPM */ static char *x[] = {\"2 2 1 1\", \"a c #FF0000\", \"aa\", \"aa\"};";
    const char* wideRow = "/* XPM */ static char *x[] = {\"2 2 1 1\", \"a c #FF0000\", \"aaaaaaaa\", \"aa\"};";
    const char* missingRow = "/* XPM */ static char *x[] = {\"2 9 1 1\", \"a c #FF0000\", \"aa\"};";
    for (int message : {SCI_MARKERDEFINEPIXMAP, SCI_REGISTERIMAGE})
    {
        EXPECT_FALSE(CRawMessageGuard::Send(*m_ctrl, message, RawArg::Number(1), RawArg::Text("any text"), -1));
        EXPECT_FALSE(CRawMessageGuard::IsXpmText(wideRow, std::strlen(wideRow)));
        EXPECT_FALSE(CRawMessageGuard::IsXpmText(missingRow, std::strlen(missingRow)));
        m_ctrl->SendConstString(message, 1, "any text that is not XPM");
        m_ctrl->SendConstString(message, 1, wideRow);
        m_ctrl->SendConstString(message, 1, good);
    }
    EXPECT_TRUE(CRawMessageGuard::IsXpmText(good, std::strlen(good)));
    m_ctrl->MarkerAdd(0, 1);
    m_ctrl->Refresh();
    m_ctrl->Update();
}

TEST_F(ScintillaControl, AMissingLexerLibraryIsReportedOnTheDebugOutput)
{
    m_ctrl->SendConstString(4007, 0, "/no/such/lexer.so");
    qmtest::PumpPending(); // a toolkit log box would block here
    EXPECT_EQ(m_ctrl->GetText(), wxT(""));
}

// Numbers the component would use unchecked are held to the document and
// its tables at call time; a string is never taken for a number.
TEST_F(ScintillaControl, RawNumbersAreCheckedAgainstTheControl)
{
    using namespace qmc;
    m_ctrl->SetText(wxT("one\ntwo\nthree"));
    const int kAddTabStop = 2676, kGetRangePointer = 2643, kDeleteRange = 2645, kMultiEdgeAddLine = 2694,
              kToggleFoldShowText = 2700;
    struct SCase
    {
        int message;
        long wParam;
        long lParam;
    };
    const SCase refused[] = {
        {SCI_SETLINESTATE, 3, 1},          {SCI_SETLINESTATE, -1, 1},        {SCI_GETLINESTATE, 1L << 40, 0},
        {SCI_MARGINSETSTYLE, 0, 300},      {SCI_ANNOTATIONSETSTYLE, 9, 1},   {kAddTabStop, -5, 8},
        {SCI_STYLESETFORE, 1L << 30, 0},   {SCI_TEXTWIDTH, 256, 0},          {SCI_SETMAINSELECTION, 1, 0},
        {SCI_SETSELECTIONNCARET, 2, 0},    {SCI_SETKEYWORDS, -1, 0},         {kGetRangePointer, -10, 2},
        {kGetRangePointer, 5, 100},        {kDeleteRange, 1, 0x7fffffff},    {SCI_AUTOCCOMPLETE, 0, 0},
        {SCI_SETINDICATORCURRENT, 36, 0},  {SCI_ALLOCATE, 1L << 40, 0},      {SCI_SETLINEINDENTATION, 0, 1 << 30},
        {SCI_ANNOTATIONSETSTYLEOFFSET, 1, 0}, {SCI_CREATEDOCUMENT, 0, 0},    {SCI_WRAPCOUNT, 1 << 30, 0},
        {SCI_LINESCROLL, INT_MAX, 0},      {SCI_LINESCROLL, 0, LONG_MIN},    {SCI_SETCODEPAGE, 256, 0},
        {SCI_SETZOOM, 1000, 0},            {kMultiEdgeAddLine, INT_MAX, 0},  {kToggleFoldShowText, 0, 0},
        {SCI_AUTOCSHOW, 1, 0}, // more typed characters than stand before the caret
    };
    for (const SCase& c : refused)
    {
        EXPECT_FALSE(CRawMessageGuard::Admits(*m_ctrl, c.message, RawArg::Number(c.wParam), RawArg::Number(c.lParam)))
            << c.message << " " << c.wParam << " " << c.lParam;
        EXPECT_EQ(0, m_ctrl->SendMsg(c.message, c.wParam, c.lParam));
    }
    EXPECT_EQ(wxT("one\ntwo\nthree"), m_ctrl->GetText());
    EXPECT_EQ(0, m_ctrl->SendConstString(SCI_SETLINESTATE, 0, "5")); // not the string's address
    EXPECT_EQ(0, m_ctrl->GetLineState(0));

    // The same messages within the control's data pass.
    m_ctrl->SendMsg(SCI_SETLINESTATE, 2, 7);
    EXPECT_EQ(7, m_ctrl->SendMsg(SCI_GETLINESTATE, 2));
    m_ctrl->SendMsg(kDeleteRange, 3, 4);
    EXPECT_EQ(wxT("one\nthree"), m_ctrl->GetText());
    // Extended styles make room for the style offsets that use them.
    const long first = m_ctrl->SendMsg(CRawMessageGuard::kAllocateExtendedStyles, 10);
    EXPECT_EQ(256, first);
    EXPECT_TRUE(CRawMessageGuard::Admits(*m_ctrl, SCI_ANNOTATIONSETSTYLEOFFSET, RawArg::Number(10), RawArg::Number(0)));
    EXPECT_FALSE(CRawMessageGuard::Admits(*m_ctrl, SCI_ANNOTATIONSETSTYLEOFFSET, RawArg::Number(12), RawArg::Number(0)));

    // Line ends of a read-only document stay as they are (the component's
    // conversion would never end).
    m_ctrl->SetText(wxT("a\nb\n"));
    m_ctrl->SetReadOnly(true);
    m_ctrl->SendMsg(SCI_CONVERTEOLS, wxSTC_EOL_CR);
    m_ctrl->ConvertEOLs(wxSTC_EOL_CR);
    EXPECT_EQ(wxT("a\nb\n"), m_ctrl->GetText());
    m_ctrl->SetReadOnly(false);
    m_ctrl->SendMsg(SCI_CONVERTEOLS, wxSTC_EOL_CR);
    EXPECT_EQ(wxT("a\rb\r"), m_ctrl->GetText());

    // A target the text shrank under is held to the text before lines are joined.
    m_ctrl->SetText(wxT("a\nb\nc\nd"));
    m_ctrl->SetTargetStart(0);
    m_ctrl->SetTargetEnd(7);
    m_ctrl->wxStyledTextCtrl::SetText(wxT("x\ny"));
    m_ctrl->SendMsg(SCI_LINESJOIN);
    EXPECT_EQ(wxT("x y"), m_ctrl->GetText());
}

// A script allocates up to its cap; naming a file earns what that file's
// text needs when that is more: its bytes on disk, not the size a sparse
// file claims.
TEST_F(ScintillaControl, AnAllocationBeyondTheCapIsWhatTheFileNamedNeeds)
{
    const wxString folder = qmtest::MakeTempDir();
    const std::string real = std::string(folder.fn_str()) + "/real.txt";
    const std::string sparse = std::string(folder.fn_str()) + "/sparse.txt";
    ASSERT_TRUE(qmtest::WriteFile(wxString(real.c_str(), *wxConvFileName), std::string(1 << 20, 'x')));
    ASSERT_TRUE(qmtest::WriteFile(wxString(sparse.c_str(), *wxConvFileName), ""));
    ASSERT_EQ(0, truncate(sparse.c_str(), 1L << 30));
    const long kSlack = 1 << 20;
    const struct
    {
        std::string path;
        long room;
    } rooms[] = {
        {real, 2 * (1 << 20) + 2 * (1 << 20) / 8 + kSlack},
        {sparse, kSlack},
        {std::string(folder.fn_str()), 0},
        {real + "/missing", 0},
        {std::string(real).append(1, '\0').append("x"), 0},
    };
    for (const auto& r : rooms)
        EXPECT_EQ(r.room, CRawMessageGuard::RoomForFile(r.path)) << r.path;

    const long cap = CRawMessageGuard::kScriptBytes;
    const struct
    {
        long bytes;
        RawArg file;
        bool admitted;
    } allocations[] = {
        {cap, RawArg::Number(0), true},
        {cap + 1, RawArg::Number(0), false},
        {cap + 1, RawArg::Text(real.c_str()), false},
        {cap + 1, RawArg::Text(sparse.c_str()), false},
        {cap + 1, RawArg::Text("/no/such/file"), false},
        {-1, RawArg::Text(real.c_str()), false},
    };
    for (const auto& a : allocations)
        EXPECT_EQ(a.admitted, CRawMessageGuard::Admits(*m_ctrl, qmc::SCI_ALLOCATE, RawArg::Number(a.bytes), a.file))
            << a.bytes << " " << (a.file.isText ? a.file.text : "0");
}

// Thousands of messages, every number the component answers to, with
// numbers and strings a careless or hostile script might give, sent through
// the raw senders with the control painted every so many messages: nothing
// may crash, write outside memory (the sanitizer build) or leave the control
// unusable. The same seed sends the same messages.
void SendHostileMessages(wxScintilla& ctrl, unsigned seed, int paintEvery)
{
    const char* kSample = "first line\n\tsecond (line) {x}\nthird\n\nfifth line is a little longer\n";
    ctrl.SetText(wxString::FromUTF8(kSample));
    // The clipboard is shared with every other program on the display, tests
    // running beside this one among them: its messages are left out.
    const std::set<int> clipboard = {qmc::SCI_CUT,  qmc::SCI_COPY,     qmc::SCI_PASTE,    qmc::SCI_LINECUT,
                                     qmc::SCI_COPYRANGE, qmc::SCI_COPYTEXT, qmc::SCI_LINECOPY, qmc::SCI_COPYALLOWLINE};
    std::vector<int> messages;
    for (int m = 2000; m <= 2720; ++m)
        if (!clipboard.count(m))
            messages.push_back(m);
    for (int m = 4000; m <= 4035; ++m)
        if (m != qmc::SCI_LOADLEXERLIBRARY) // loads code by design
            messages.push_back(m);
    const std::string longText(300, 'w');
    const char* const texts[] = {"", "abc", "a\nb\nc", "/* XPM */", "fold", "1", longText.c_str(), nullptr};
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    auto number = [&]() -> long {
        const long length = ctrl.GetLength(), lines = ctrl.GetLineCount();
        const long numbers[] = {0,      1,          -1,       2,        8,        35,       255,     256,
                                -256,   length,     length + 1, lines,  lines - 1, 65536,   INT_MAX, INT_MIN,
                                LONG_MAX, LONG_MIN, 3,        -2};
        return numbers[pick(std::size(numbers))];
    };
    auto text = [&]() { return texts[pick(std::size(texts))]; };

    // Every call's work is timed: a stall fails the run, naming the slowest
    // call.
    std::chrono::duration<double> slowest{0};
    std::string slowestCall;
    for (int i = 0; i < 6000; ++i)
    {
        const auto start = qmtest::ThreadTime();
        const int message = messages[pick(messages.size())];
        const long w = number(), l = number();
        const char *wText = text(), *lText = text();
        std::string buffer = lText ? lText : "";
        const int sender = static_cast<int>(pick(4));
        switch (sender)
        {
        case 0:
            ctrl.SendMsg(message, w, l);
            break;
        case 1:
            ctrl.SendConstString(message, w, lText);
            break;
        case 2:
            ctrl.SendString(message, w, lText ? &buffer[0] : nullptr);
            break;
        default:
            ctrl.SendConstConstString(message, wText, lText);
            break;
        }
        const std::chrono::duration<double> took = qmtest::ThreadTime() - start;
        if (took > slowest)
        {
            slowest = took;
            slowestCall = "message " + std::to_string(message) + " (" + std::to_string(w) + ", " +
                          std::to_string(l) + ") through sender " + std::to_string(sender);
        }
        if (i % paintEvery == 0)
        {
            // Painting and idle styling read what the messages left behind;
            // a growing text is cut back so that the run stays quick.
            if (ctrl.GetLength() > 20000)
                ctrl.SetText(wxString::FromUTF8(kSample));
            ctrl.Refresh();
            ctrl.Update();
            qmtest::PumpPending();
        }
    }
    EXPECT_LT(slowest, kStall) << "seed " << seed << ": the slowest call took " << slowest.count() << " s: "
                               << slowestCall;
}

// While it lives, the toolkit's asserts from its clipboard code are dropped.
// Every selection a run makes is offered as the display's primary selection,
// which all programs on the display share, tests running beside this one
// among them; the toolkit's bookkeeping of that traffic may assert when
// another program's crosses it, which says nothing of the control.
class CSharedSelectionAsserts
{
public:
    CSharedSelectionAsserts() { s_previous = wxSetAssertHandler(Handle); }
    ~CSharedSelectionAsserts() { wxSetAssertHandler(s_previous); }

private:
    static void Handle(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
    {
        if (!file.EndsWith(wxT("clipbrd.cpp")) && s_previous)
            s_previous(file, line, func, cond, msg);
    }
    static inline wxAssertHandler_t s_previous = nullptr;
};

TEST_F(ScintillaControl, HostileRawMessagesLeaveTheControlWorking)
{
    const CSharedSelectionAsserts sharedSelection;
    // Some values only do harm when drawn: one run paints often. Each run
    // gets a fresh control, so that it sends exactly its seed's messages.
    const struct
    {
        unsigned seed;
        int paintEvery;
    } runs[] = {{20261214, 64}, {6, 8}};
    m_ctrl->Hide();
    for (const auto& run : runs)
    {
        wxScintilla* ctrl = new wxScintilla(m_frame, wxID_ANY, wxPoint(0, 0), m_frame->GetClientSize());
        SendHostileMessages(*ctrl, run.seed, run.paintEvery);
        ctrl->SetReadOnly(false);
        ctrl->SetText(wxT("still editable"));
        EXPECT_EQ(wxT("still editable"), ctrl->GetText()) << "seed " << run.seed;
        ctrl->Destroy();
    }
}
}
