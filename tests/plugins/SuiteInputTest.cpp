// The bundled suite in a real frame under real key input (XTest): what a
// user's keys do to the questions about unsaved text and to a reload.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/timer.h>

#include "KeyInput.h"
#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "support/ReloadQuestion.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace suitetest;

namespace suiteinput
{
const char* const kFrameTitle = "Suite test frame";

class SuiteInput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keys.IsOk());
        frame = MakeSuiteFrame();
        editors = frame->GetEditorManager();
    }
    void TearDown() override
    {
        // No tab may ask anything while the frame goes.
        for (int i = editors->GetEditorCount(); i >= 0; --i)
            if (CScintillaView* view = editors->GetScintillaView(i))
                view->SetSavePoint();
        apptest::DestroyFrame(frame);
    }

    // Clicks into the view, as a user does before typing, and waits until it
    // has the focus.
    void ClickInto(CScintillaView* view)
    {
        const wxRect rect = view->GetScreenRect();
        const wxPoint point = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.IsOnTop(point, kFrameTitle, getpid()); }))
            << "the editor stays covered";
        keys.Click(point);
        ASSERT_TRUE(qmtest::PumpUntil([view] { return wxWindow::FindFocus() == view; }))
            << "the editor never had the focus";
    }

    KeyInput keys;
    CMainFrm* frame = nullptr;
    CEditorManager* editors = nullptr;
};

// Presses Return on the toolkit's own message box once it shows: the box
// runs its own loop, so the keys come from a timer inside it. The pointer
// goes to the box's edge first (no window manager: keys go where the pointer
// is). Should Return leave the box open, Escape closes it after 30 s, so
// that the test ends, and the answer is counted as a failure.
class ReturnOnBox : public wxTimer
{
public:
    ReturnOnBox(KeyInput& keys, const std::string& title) : m_keys(keys), m_title(title) { Start(50); }

    bool pressed = false;
    bool escaped = false;

    void Notify() override
    {
        const wxRect box = m_keys.FindWindow(m_title, getpid());
        if (box.IsEmpty())
        {
            if (pressed)
                Stop();
            return;
        }
        if (!pressed)
        {
            m_keys.Click(box.GetPosition() + wxPoint(4, 4));
            m_keys.Press("Return");
            pressed = true;
            m_waited = 0;
        }
        else if (++m_waited == 600)
        {
            m_keys.Press("Escape");
            escaped = true;
        }
    }

private:
    KeyInput& m_keys;
    std::string m_title;
    int m_waited = 0;
};
}

using namespace suiteinput;

TEST_F(SuiteInput, ReturnOnTheQuestionForAnUnnamedDocumentKeepsItsText)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    ClickInto(view);
    keys.Type("precious");
    ASSERT_TRUE(qmtest::PumpUntil([view] { return view->GetText() == wxT("precious"); })) << view->GetText();
    const int documents = editors->GetEditorCount();

    ReturnOnBox answer(keys, "Unsaved Changes");
    editors->Close();
    answer.Stop();
    EXPECT_TRUE(answer.pressed) << "no box was shown";
    EXPECT_FALSE(answer.escaped) << "Return did not answer the box";
    EXPECT_EQ(documents, editors->GetEditorCount()) << "Return closed the document";
    EXPECT_EQ(view, editors->GetCurrentScintillaView());
    EXPECT_EQ(wxT("precious"), view->GetText());
}

TEST_F(SuiteInput, AReloadTheUserCheckedIsUndoneWithCtrlZ)
{
    const wxString path = MakeFile(wxT("notes.txt"), "from disk\n");
    CScintillaView* view = Open(frame, path);
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->CanUndo()) << "the first load leaves no history";
    ClickInto(view);
    keys.Chord("ctrl", "End");
    keys.Type("my edit");
    ASSERT_TRUE(qmtest::PumpUntil([view] { return view->GetText() == wxT("from disk\nmy edit"); }))
        << view->GetText();

    {
        edittest::ReloadQuestion question;
        edittest::WriteAsAnotherProgram(path, "changed outside\n");
        edittest::ComeBackToFrame(frame);
        ASSERT_EQ(1, question.shown);
        EXPECT_EQ(std::vector<bool>{false}, question.checked) << "OK alone keeps the edit";
    }
    EXPECT_EQ(wxT("from disk\nmy edit"), view->GetText());
    EXPECT_TRUE(view->GetModify());

    {
        edittest::ReloadQuestion question({0});
        edittest::WriteAsAnotherProgram(path, "changed again\n");
        edittest::ComeBackToFrame(frame);
        ASSERT_EQ(1, question.shown);
    }
    EXPECT_EQ(wxT("changed again\n"), view->GetText()) << "the user checked it";
    EXPECT_FALSE(view->GetModify());
    EXPECT_EQ(wxT("notes.txt"), view->GetTabText());

    ClickInto(view);
    keys.Chord("ctrl", "z");
    EXPECT_TRUE(qmtest::PumpUntil([view] { return view->GetText() == wxT("from disk\nmy edit"); }))
        << view->GetText();
    EXPECT_TRUE(view->GetModify());
    EXPECT_EQ(wxT("notes.txt*"), view->GetTabText());
}

// Undo past a reload (Ctrl+Z) gives the document the encoding, byte-order
// mark and line ends its text had, Redo (Ctrl+Y) the reloaded ones: Ctrl+S
// after either writes the bytes the file had then, without a question, and
// a line the user adds (Return) ends as the others of that side do.
TEST_F(SuiteInput, UndoAndRedoPastAReloadSaveTheBytesTheFileHadThen)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct
    {
        const char* name;
        std::string before;   // the file as it was opened
        const wchar_t* shown; // its text in the tab
        std::string after;    // the file reloaded
        const wchar_t* reloaded;
        const char* lineEndBefore; // what Return adds, undone and redone
        const char* lineEndAfter;
    } cases[] = {
        {"Latin-1 reloaded as UTF-8", "caf\xE9 au lait\n", L"caf\u00E9 au lait\n", "caf\xC3\xA9 noir\n",
         L"caf\u00E9 noir\n", "\n", "\n"},
        {"UTF-8 with a mark reloaded without one", bom + "na\xC3\xAFve\n", L"na\u00EFve\n", "na\xC3\xAFve too\n",
         L"na\u00EFve too\n", "\n", "\n"},
        {"UTF-8 reloaded with a mark", "plain\n", L"plain\n", bom + "plain, marked\n", L"plain, marked\n", "\n",
         "\n"},
        {"UTF-8 beyond Latin-1 reloaded as Latin-1", "10 \xE2\x82\xAC\n", L"10 \u20AC\n", "10 \xA3\n", L"10 \u00A3\n",
         "\n", "\n"},
        {"CR LF reloaded as LF", "one\r\ntwo\r\n", L"one\r\ntwo\r\n", "one\ntwo\nthree\n", L"one\ntwo\nthree\n",
         "\r\n", "\n"},
        {"LF reloaded as CR LF", "one\ntwo\n", L"one\ntwo\n", "one\r\ntwo\r\nthree\r\n", L"one\r\ntwo\r\nthree\r\n",
         "\n", "\r\n"},
        {"CR reloaded as LF", "one\rtwo\r", L"one\rtwo\r", "one\ntwo\n", L"one\ntwo\n", "\r", "\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("encoded.txt"), c.before);
        CScintillaView* view = Open(frame, path);
        ASSERT_NE(nullptr, view);
        ASSERT_EQ(wxString(c.shown), view->GetText());
        {
            edittest::ReloadQuestion question({0});
            edittest::WriteAsAnotherProgram(path, c.after);
            edittest::ComeBackToFrame(frame);
            ASSERT_EQ(1, question.shown);
        }
        ASSERT_EQ(wxString(c.reloaded), view->GetText());

        // A question would be turned down: the file would keep the reloaded bytes.
        qmtest::MessageBoxRecorder boxes(wxCANCEL);
        const auto saved = [&](const std::string& bytes, const char* what) {
            keys.Chord("ctrl", "s");
            EXPECT_TRUE(qmtest::PumpUntil([&] { return !view->GetModify() || !boxes.Boxes().empty(); }));
            EXPECT_TRUE(bytes == qmtest::ReadFile(path)) << what << ": " << qmtest::ReadFile(path);
        };
        const auto lineAdded = [&] {
            const int length = view->GetLength();
            keys.Chord("ctrl", "End");
            keys.Press("Return");
            EXPECT_TRUE(qmtest::PumpUntil([&] { return view->GetLength() > length; }));
        };
        ClickInto(view);
        keys.Chord("ctrl", "z");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetText() == c.shown; })) << view->GetText();
        saved(c.before, "undone and saved");

        keys.Chord("ctrl", "y");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetText() == c.reloaded; })) << view->GetText();
        saved(c.after, "redone and saved");
        lineAdded();
        saved(c.after + c.lineEndAfter, "redone, a line added and saved");

        // The line added, then the reload, undone.
        keys.Chord("ctrl", "z");
        keys.Chord("ctrl", "z");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetText() == c.shown; })) << view->GetText();
        lineAdded();
        saved(c.before + c.lineEndBefore, "undone, a line added and saved");
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        EXPECT_FALSE(view->GetModify());
        editors->CloseAll();
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// The user keeps their place past a reload and past its Undo (Ctrl+Z, or a
// plugin's) and Redo (Ctrl+Y), each of a text of several pieces: the caret
// stays on its line and the view on the first line it showed, where the
// text allows (a line beyond a shorter text stands for its last line),
// instead of the caret going to the text's start or end and the view with
// it.
TEST_F(SuiteInput, TheCaretAndTheFirstLineShownStayPastAReloadAndItsUndoAndRedo)
{
    std::string large;
    for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
        large += "int value" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
    // The caret line and the first line shown.
    using Place = std::pair<int, int>;
    const auto placeOf = [](CScintillaView* view) {
        return Place(view->GetCurrentLine(), view->GetFirstVisibleLine());
    };
    // Where the keys put the caret: its line from the top, the view then
    // scrolled down line by line with the caret still in it.
    const auto placeWithKeys = [&](CScintillaView* view, const Place& place) {
        keys.Chord("ctrl", "Home");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return placeOf(view) == Place(0, 0); }));
        for (int line = 0; line < place.first; ++line)
            keys.Press("Down");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetCurrentLine() == place.first; }));
        qmtest::PumpPending();
        const int shown = view->GetFirstVisibleLine();
        ASSERT_LE(shown, place.second);
        for (int line = shown; line < place.second; ++line)
            keys.Chord("ctrl", "Down");
        EXPECT_TRUE(qmtest::PumpUntil([&] { return placeOf(view) == place; }))
            << placeOf(view).first << ", " << placeOf(view).second;
    };
    const struct
    {
        const char* name;
        std::string after;       // the file reloaded
        Place reloaded;          // where the reload leaves the place the keys gave: (20, 8)
        Place beforeUndo;        // where the keys put it then
    } cases[] = {
        {"a longer text", "/* reloaded */\n" + large, {20, 8}, {26, 10}},
        {"a text of five lines", "int a;\nint b;\nint c;\nint d;\nint e;\n", {5, 0}, {3, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = MakeFile(wxT("place.c"), large);
        CScintillaView* view = Open(frame, path);
        ASSERT_NE(nullptr, view);
        ASSERT_GE(view->LinesOnScreen(), 20) << "the caret must stay in the view as it scrolls";
        ClickInto(view);
        placeWithKeys(view, {20, 8});
        {
            edittest::ReloadQuestion question({0});
            edittest::WriteAsAnotherProgram(path, c.after);
            edittest::ComeBackToFrame(frame);
            ASSERT_EQ(1, question.shown);
        }
        ASSERT_TRUE(c.after == ControlBytes(view));
        qmtest::PumpPending();
        EXPECT_EQ(c.reloaded, placeOf(view)) << "after the reload";

        ClickInto(view);
        placeWithKeys(view, c.beforeUndo);
        keys.Chord("ctrl", "z");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetLength() == static_cast<int>(large.size()); }));
        qmtest::PumpPending();
        EXPECT_TRUE(large == ControlBytes(view));
        EXPECT_EQ(c.beforeUndo, placeOf(view)) << "after Ctrl+Z";

        keys.Chord("ctrl", "y");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetLength() == static_cast<int>(c.after.size()); }));
        qmtest::PumpPending();
        EXPECT_TRUE(c.after == ControlBytes(view));
        EXPECT_EQ(c.beforeUndo, placeOf(view)) << "after Ctrl+Y";

        // The same for an Undo asked for outside the view's keys, as a
        // plugin's menu item asks.
        view->Undo();
        qmtest::PumpPending();
        EXPECT_TRUE(large == ControlBytes(view));
        EXPECT_EQ(c.beforeUndo, placeOf(view)) << "after an Undo a plugin asked for";
        view->SetSavePoint();
        editors->CloseAll();
    }
}
