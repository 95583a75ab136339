// The notebook's own events over the AUI notebook: vetoable changing and
// closing, changed and closed, silent deletion, the style words.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <wx/frame.h>

#include "support/TestSupport.h"
#include "platform/wxFlatNotebook.h"

namespace
{
// Builds a frame holding a three-page notebook and records, as short text, the notebook events
// that reach the frame. Each test drives the notebook directly, then compares the log with the
// events it expects. Putting an event type into the veto set makes the handler refuse events of
// that type from then on, until the set is cleared.
struct Fixture
{
    Fixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("notebook"));
        book = new wxFlatNotebook(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN);
        // Pages are added before the handlers are bound, so any events that adding raises stay out
        // of the log, which tests compare exactly.
        for (const char* name : {"one", "two", "three"})
            book->AddPage(new wxWindow(book, wxID_ANY), name, false);
        frame->Show();
        // The frame listens, as the main frame does: the events travel upwards.
        Listen(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING);
        Listen(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED);
        Listen(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING);
        Listen(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED);
    }
    void Listen(const wxEventTypeTag<wxFlatNotebookEvent>& tag)
    {
        // A plain type value is captured, so each handler can look itself up in the set when its
        // event arrives.
        const wxEventType type = tag;
        frame->Bind(tag, [this, type](wxFlatNotebookEvent& event) {
            // Logged before the veto is applied, so a refused event still leaves its entry, such
            // as "changing2".
            log.push_back(Name(type) + std::to_string(event.GetSelection()));
            if (veto.count(type))
                event.Veto();
        });
    }
    // The notebook and its pages are child windows and go with the frame.
    ~Fixture() { frame->Destroy(); }

    static std::string Name(wxEventType type)
    {
        if (type == wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING) return "changing";
        if (type == wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED) return "changed";
        if (type == wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING) return "closing";
        return "closed";
    }

    wxFrame* frame;
    wxFlatNotebook* book;
    std::vector<std::string> log;
    std::set<wxEventType> veto;
};
}

TEST(wxFlatNotebook, ChangingMayBeVetoed)
{
    Fixture f;
    f.book->SetSelection(1);
    EXPECT_EQ((std::vector<std::string>{"changing1", "changed1"}), f.log);
    f.log.clear();
    f.veto.insert(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING);
    f.book->SetSelection(2);
    EXPECT_EQ(1, f.book->GetSelection());
    // No "changed2" follows, since the veto stopped the switch.
    EXPECT_EQ((std::vector<std::string>{"changing2"}), f.log);
}

TEST(wxFlatNotebook, DeletingWithAndWithoutNotice)
{
    Fixture f;
    f.veto.insert(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING);
    EXPECT_FALSE(f.book->DeletePage(2, true));
    EXPECT_EQ(3u, f.book->GetPageCount());
    EXPECT_EQ((std::vector<std::string>{"closing2"}), f.log);

    f.veto.clear();
    f.log.clear();
    EXPECT_TRUE(f.book->DeletePage(2, true));
    EXPECT_EQ(2u, f.book->GetPageCount());
    // Other events may fall between the two, so only the first and last entries are fixed.
    ASSERT_GE(f.log.size(), 2u);
    EXPECT_EQ("closing2", f.log.front());
    EXPECT_EQ("closed2", f.log.back());

    f.log.clear();
    EXPECT_TRUE(f.book->DeletePage(1, false));
    EXPECT_EQ(1u, f.book->GetPageCount());
    // The prefix "clos" matches both "closing" and "closed"; a selection change is allowed here.
    for (const std::string& entry : f.log)
        EXPECT_NE(0u, entry.rfind("clos", 0)) << "no closing events without notice: " << entry;
    // One page is left, so index 7 is out of range and the call reports failure.
    EXPECT_FALSE(f.book->DeletePage(7, true));
}

TEST(wxFlatNotebook, StyleWordsAndColours)
{
    Fixture f;
    const long editorStyle = wxFNB_MOUSE_MIDDLE_CLOSES_TABS | wxFNB_VC8 | wxFNB_X_ON_TAB | wxFNB_DCLICK_CLOSES_TABS |
                             wxFNB_DROPDOWN_TABS_LIST;
    EXPECT_EQ(0x5320, editorStyle);
    f.book->SetWindowStyleFlag(editorStyle);
    // The notebook's own style word reads back unchanged, while GetWindowStyleFlag answers in AUI
    // bits.
    EXPECT_EQ(0x5320, f.book->GetFlatNotebookStyle());
    EXPECT_TRUE(f.book->GetWindowStyleFlag() & wxAUI_NB_CLOSE_ON_ALL_TABS);
    EXPECT_TRUE(f.book->GetWindowStyleFlag() & wxAUI_NB_MIDDLE_CLICK_CLOSE);
    EXPECT_TRUE(f.book->GetWindowStyleFlag() & wxAUI_NB_WINDOWLIST_BUTTON);

    // The extension toolbar strip: no close button at all.
    f.book->SetWindowStyleFlag(0x434008);
    // The close-on-all-tabs bit set above must be gone: a new style word replaces the earlier one.
    EXPECT_FALSE(f.book->GetWindowStyleFlag() & (wxAUI_NB_CLOSE_ON_ALL_TABS | wxAUI_NB_CLOSE_BUTTON));
    EXPECT_TRUE(f.book->GetWindowStyleFlag() & wxAUI_NB_WINDOWLIST_BUTTON);

    f.book->SetGradientColorFrom(wxColour(236, 233, 216));
    f.book->SetGradientColorTo(wxColour(252, 252, 250));
    EXPECT_EQ(wxColour(236, 233, 216), f.book->GetGradientColorFrom());
    EXPECT_EQ(wxColour(252, 252, 250), f.book->GetGradientColorTo());
}
