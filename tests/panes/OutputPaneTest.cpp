// The Output pane and its button strip in the real main frame: which button
// is on, hiding and showing by the buttons, and the dock's size kept across.
#include <gtest/gtest.h>

#include <cstdlib>
#include <wx/aui/framemanager.h>

#include "PanesTestSupport.h"
#include "support/RealInput.h"
#include "panes/ChoiceBook.h"
#include "panes/OutputPane.h"
#include "panes/OutputViewControlBar.h"
#include "pluginui/qmToolBar.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;
using panestest::RunLua;
using panestest::ViewsFrame;

namespace
{
// Looks through the frame's direct children by type and gives null when there is no such bar,
// which SetUp turns into a failure.
COutputViewControlBar* ControlBar(CMainFrm* frame)
{
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<COutputViewControlBar*>(child))
            return bar;
    return nullptr;
}

// The labels of the buttons that are on, joined by ",".
wxString ButtonsOn(qmToolBar* strip)
{
    wxString on;
    for (size_t i = 0; i < strip->GetToolCount(); ++i)
    {
        wxAuiToolBarItem* item = strip->FindToolByIndex(static_cast<int>(i));
        if (item && strip->GetToolToggled(item->GetId()))
            on += (on.empty() ? wxT("") : wxT(",")) + item->GetLabel();
    }
    return on;
}

// The frame is a member, so every test starts with a new one; bar, strip and pane point into it
// and are valid only while it lives.
class OutputPane : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests use the bar and the
    // pointer input without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(input.IsOk());
        bar = ControlBar(f.frame);
        ASSERT_NE(nullptr, bar);
        strip = bar->GetToolBar();
        pane = CGlobalWindows::GetOutputPane();
    }

    // A real click on the page's button; waits until the pane has followed.
    void Click(const wxString& caption, bool shownAfter)
    {
        // The page's index serves as the button's index, so the strip must keep its buttons in the
        // order of the book's pages.
        const int id = strip->FindToolByIndex(static_cast<int>(PageIndex(caption)))->GetId();
        const wxRect rect = strip->GetToolRect(id);
        const wxPoint point = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        // Two moves, so that the pointer really moves even when an earlier click left it on this
        // very point.
        input.MoveTo(strip, point - wxPoint(2, 0));
        input.MoveTo(strip, point);
        qmtest::PumpPending();
        input.Button(RealInput::Left, true);
        input.Button(RealInput::Left, false);
        // The pane may already be as asked (a page switch): the clicked
        // button's own state tells that the click has arrived.
        EXPECT_TRUE(qmtest::PumpUntil(
            [&] { return CGlobalWindows::IsOutputPaneVisible() == shownAfter && strip->GetToolToggled(id) == shownAfter; }))
            << caption;
        qmtest::PumpPending();
    }

    // An unknown caption gives 0, the first page, so captions must match the page texts exactly.
    size_t PageIndex(const wxString& caption) const
    {
        CChoiceBook* book = pane->GetNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPageText(i) == caption)
                return i;
        return 0;
    }

    wxAuiManager& Manager() { return f.frame->GetAuiManager(); }

    ViewsFrame f;
    RealInput input;
    COutputViewControlBar* bar = nullptr;
    qmToolBar* strip = nullptr;
    COutputPane* pane = nullptr;
};
}

// Context is the last of the four pages, index 3, and its button is the only one on. The button
// state is waited for because it may follow the frame's start with a delay.
TEST_F(OutputPane, StartsOnContextWithOnlyItsButtonOn)
{
    EXPECT_EQ(4u, strip->GetToolCount());
    EXPECT_TRUE(qmtest::PumpUntil([this] { return ButtonsOn(strip) == wxT("Context"); }));
    EXPECT_EQ(3, pane->GetNotebook()->GetSelection());
}

// Gives the dock a height, then hides and shows the pane by different buttons. The button of the
// current page hides the pane, a button clicked while it is hidden shows it on that page, and the
// height must come back each time.
TEST_F(OutputPane, TheButtonsHideAndShowThePaneAtTheHeightTheUserGaveIt)
{
    ASSERT_TRUE(qmtest::PumpUntil([this] { return pane->IsShownOnScreen(); }));
    // What a drag of the sash does: the dock's size in the perspective.
    const wxAuiPaneInfo& info = Manager().GetPane(wxT("Output"));
    // Built from the pane's own place rather than fixed numbers: direction 3, layer 1, row 0 would
    // give "dock_size(3,1,0)=".
    const wxString prefix = wxString::Format(wxT("dock_size(%d,%d,%d)="), info.dock_direction, info.dock_layer,
                                             info.dock_row);
    const wxString perspective = Manager().SavePerspective();
    const wxString item = COutputViewControlBar::FindDockSizeItem(perspective, prefix);
    ASSERT_FALSE(item.empty()) << perspective;
    wxString changed = perspective;
    // Only this item changes, so loading the string back leaves the rest of the layout as it was.
    changed.Replace(item, prefix + wxT("170"));
    ASSERT_TRUE(Manager().LoadPerspective(changed, true));
    ASSERT_TRUE(qmtest::PumpUntil([this] { return std::abs(pane->GetSize().y - 170) < 12; }))
        << pane->GetSize().y;
    // The pane need not be exactly as high as its dock, hence the 12 pixels allowed above. The
    // later checks compare with this measured height, within 3.
    const int height = pane->GetSize().y;

    Click(wxT("Context"), false);
    EXPECT_EQ(wxT(""), ButtonsOn(strip));
    Click(wxT("Build Log"), true);
    EXPECT_EQ(1, pane->GetNotebook()->GetSelection());
    EXPECT_TRUE(qmtest::PumpUntil([&] { return std::abs(pane->GetSize().y - height) <= 3; })) << pane->GetSize().y;
    EXPECT_EQ(wxT("Build Log"), ButtonsOn(strip));

    // Another page's button while the pane shows only switches the page.
    Click(wxT("Search Result"), true);
    EXPECT_EQ(2, pane->GetNotebook()->GetSelection());
    EXPECT_EQ(wxT("Search Result"), ButtonsOn(strip));
    // The pane now shows this page, so the same button hides it, and the next click brings it
    // back.
    Click(wxT("Search Result"), false);
    Click(wxT("Search Result"), true);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return std::abs(pane->GetSize().y - height) <= 3; })) << pane->GetSize().y;
}

// No button is clicked here, so the strip has to follow the pane by itself, and each state is
// waited for. Plugins Output is selected before the pane is asked to show, so its button must come
// on instead of Context's.
TEST_F(OutputPane, HiddenFromLuaLeavesNoButtonOnAndShownAgainTheCurrentOne)
{
    ASSERT_TRUE(qmtest::PumpUntil([this] { return ButtonsOn(strip) == wxT("Context"); }));
    ASSERT_EQ("", RunLua("Quillmere.CGW.ShowOutputPane(false)"));
    EXPECT_TRUE(qmtest::PumpUntil([this] { return ButtonsOn(strip).empty(); }));
    ASSERT_EQ("", RunLua("Quillmere.CGW.SelectPluginsOutput() Quillmere.CGW.ShowOutputPane(true)"));
    EXPECT_TRUE(qmtest::PumpUntil([this] { return ButtonsOn(strip) == wxT("Plugins Output"); }));
}

// Checks the two string helpers without a frame. Finding returns the whole item between the bars,
// the first one when there are two (90, not 170), and an empty string when none fits. Index 01
// does not match 0, since the prefix includes the closing bracket.
TEST(OutputDockSize, TheItemIsFoundAndPutBackOnlyWhereTheLayoutLostIt)
{
    const wxString prefix = wxT("dock_size(3,1,0)");
    const struct
    {
        const char* perspective;
        const char* found;
    } finds[] = {
        {"layout2|name=Output;dir=3|dock_size(3,1,0)=170|dock_size(5,0,0)=22|", "dock_size(3,1,0)=170"},
        {"layout2|dock_size(3,1,0)=90|dock_size(3,1,0)=170|", "dock_size(3,1,0)=90"},
        {"layout2||dock_size(4,1,0)=170||", ""},
        {"dock_size(3,1,0)=170", "dock_size(3,1,0)=170"},
        {"layout2|dock_size(3,1,01)=4|", ""},
        {"", ""},
    };
    for (const auto& c : finds)
        EXPECT_EQ(wxString(c.found), COutputViewControlBar::FindDockSizeItem(c.perspective, prefix)) << c.perspective;

    // The saved item is appended, with a closing bar, only to a layout that lacks the prefix. A
    // layout that already has a size keeps it, 300 and not the saved 170, and the prefix inside a
    // name also counts as present.
    const wxString saved = wxT("dock_size(3,1,0)=170");
    const struct
    {
        const char* perspective;
        const char* loaded;
    } splices[] = {
        {"layout2|name=Output|dock_size(5,0,0)=22|", "layout2|name=Output|dock_size(5,0,0)=22|dock_size(3,1,0)=170|"},
        {"layout2|dock_size(3,1,0)=300|", "layout2|dock_size(3,1,0)=300|"},
        {"layout2|name=dock_size(3,1,0)|", "layout2|name=dock_size(3,1,0)|"},
    };
    for (const auto& c : splices)
        EXPECT_EQ(wxString(c.loaded), COutputViewControlBar::WithDockSizeItem(c.perspective, prefix, saved))
            << c.perspective;
    // With nothing saved there is nothing to put back, so the layout returns unchanged.
    EXPECT_EQ(wxT("layout2|"), COutputViewControlBar::WithDockSizeItem(wxT("layout2|"), prefix, wxString()));
}
