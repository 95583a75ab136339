// The key-forwarding filter box with real keys.
#include <gtest/gtest.h>

#include <memory>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "support/RealInput.h"
#include "panes/TextCtrl.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;

namespace
{
// A panel that records each key-down it sees, with what the box held then.
class KeyPanel : public wxPanel
{
public:
    explicit KeyPanel(wxWindow* parent) : wxPanel(parent) {}

    // Kept apart from the constructor so that a frame can also be built whose panel has no key
    // handler. The lambda reads the box pointer only when a key arrives, so the box may be set
    // after this call but must be set before the first key.
    void Listen()
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            seen += wxString::Format(wxT("%d:%s "), event.GetKeyCode(), box->GetValue());
            if (handles)
                event.Skip(false);
        });
    }

    CTextCtrl* box = nullptr;
    wxString seen;
    bool handles = false;
};

class BoxFrame
{
public:
    // The order matters: the frame has to be on the screen before the pointer can be moved into
    // the box, and the focus has to have arrived before keys are tapped, or they would go to
    // another window.
    explicit BoxFrame(bool listen)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Filter box"), wxPoint(50, 50), wxSize(300, 200));
        panel = new KeyPanel(frame);
        if (listen)
            panel->Listen();
        panel->box = new CTextCtrl(panel, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel->box, 0, wxEXPAND);
        // Somewhere for GTK's focus navigation to go.
        other = new wxTextCtrl(panel, wxID_ANY);
        sizer->Add(other, 0, wxEXPAND);
        panel->SetSizer(sizer);
        frame->Show();
        qmtest::PumpUntil([this] { return frame->IsShownOnScreen(); });
        input.MoveTo(panel->box, wxPoint(5, 5));
        panel->box->SetFocus();
        qmtest::PumpUntil([this] { return wxWindow::FindFocus() == panel->box; });
        qmtest::PumpPending();
    }
    ~BoxFrame() { frame->Destroy(); }

    // Taps the keys and waits until the box has had each of them.
    void Type(std::initializer_list<int> keys)
    {
        // Counts releases rather than presses, since a key's release follows its press; once every
        // release has arrived the presses have been delivered too. A key given twice counts twice.
        size_t released = 0;
        auto count = [&released](wxKeyEvent& event) {
            ++released;
            event.Skip();
        };
        panel->box->Bind(wxEVT_KEY_UP, count);
        for (int key : keys)
            input.Tap(key);
        qmtest::PumpUntil([&] { return released >= keys.size(); });
        // The handler refers to a local variable, so it must be gone before the method returns.
        // Unbind recognises a functor by its identity, which is why the lambda has a name and the
        // same object is passed both times.
        panel->box->Unbind(wxEVT_KEY_UP, count);
    }

    wxFrame* frame;
    KeyPanel* panel;
    wxTextCtrl* other;
    RealInput input;
};
}

// Key codes are those of the capital letters, while the unshifted taps type small ones: 65 is
// recorded with an empty box, then 66 with "a" in it.
TEST(TextCtrl, TheParentSeesEachKeyBeforeTheBoxAndTypedTextStillLands)
{
    BoxFrame f(true);
    ASSERT_TRUE(f.input.IsOk());
    ASSERT_EQ(f.panel->box, wxWindow::FindFocus());
    f.Type({'A', 'B'});
    // Each key reached the panel while the box did not hold it yet.
    EXPECT_TRUE(f.panel->seen.StartsWith(wxT("65: 66:a ")));
    EXPECT_EQ(wxT("ab"), f.panel->box->GetValue());
}

TEST(TextCtrl, UpAndDownReachTheParentAndTheFocusStaysInTheBox)
{
    BoxFrame f(true);
    f.Type({'X', WXK_DOWN, WXK_DOWN, WXK_UP});
    // 88 is the X key, seen while the box is still empty; each arrow key after it finds the "x"
    // already typed. Only the start is compared, so further records do no harm.
    EXPECT_TRUE(f.panel->seen.StartsWith(wxString::Format(wxT("88: %d:x %d:x %d:x "), WXK_DOWN, WXK_DOWN, WXK_UP)))
        << f.panel->seen;
    EXPECT_EQ(f.panel->box, wxWindow::FindFocus());
    EXPECT_EQ(wxT("x"), f.panel->box->GetValue());
}

// Whatever the parent did with the key, the box's own handling follows.
TEST(TextCtrl, AParentThatHandlesTheKeyDoesNotStopTyping)
{
    BoxFrame f(true);
    f.panel->handles = true;
    f.Type({'Q'});
    EXPECT_EQ(wxT("q"), f.panel->box->GetValue());
}

TEST(TextCtrl, WithoutAParentHandlerTheBoxEditsAsAPlainOne)
{
    BoxFrame f(false);
    // Traced: "abc", Left puts the caret before the c, Backspace removes the b and leaves "ac",
    // Home goes to 0, and D gives "dac" with the caret at 1.
    f.Type({'A', 'B', 'C', WXK_LEFT, WXK_BACK, WXK_HOME, 'D'});
    EXPECT_EQ(wxT("dac"), f.panel->box->GetValue());
    EXPECT_EQ(1, f.panel->box->GetInsertionPoint());
}

TEST(TextCtrl, IsCreatedByClassName)
{
    // Creation by name uses the default constructor, which makes no native window, so the pointer
    // can delete the object directly.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxT("CTextCtrl")));
    ASSERT_TRUE(made);
    EXPECT_TRUE(wxDynamicCast(made.get(), CTextCtrl));
    EXPECT_TRUE(wxClassInfo::FindClass(wxT("CTextCtrl"))->IsKindOf(wxCLASSINFO(wxTextCtrl)));
}
