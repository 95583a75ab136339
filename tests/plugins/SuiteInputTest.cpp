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
