// The frame's chrome costs a key nothing it does not show: the caret field
// of the status line is drawn with the window's next paint, not on the spot,
// while a message is drawn at once; and the docking manager draws nothing
// where the managed window's children cover it.
#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "support/AppTestSupport.h"
#include "app/DockPaintFilter.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

TEST(FrameChrome, TheCaretFieldIsDrawnWithTheNextPaintAndAMessageAtOnce)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(), wxT("Chrome test frame"));
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return status->IsShownOnScreen(); }));
    qmtest::PumpPending();
    bool painted = false;
    const auto onPaint = [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    status->Bind(wxEVT_PAINT, onPaint);

    frame->UpdateCaretPosition(6, 9);
    EXPECT_EQ(wxT("Ln 7  Col 10"), status->GetStatusText(1));
    EXPECT_FALSE(painted) << "the caret field painted before the call returned";
    EXPECT_TRUE(qmtest::PumpUntil([&] { return painted; }));

    painted = false;
    frame->SetStatusText(wxT("Saving..."), 0);
    EXPECT_TRUE(painted) << "a message waits for the next paint";
    status->Unbind(wxEVT_PAINT, onPaint);
    apptest::DestroyFrame(frame);
}

TEST(FrameChrome, OnlyRegionsUnderShownChildrenCountAsCovered)
{
    auto* top = new wxFrame(nullptr, wxID_ANY, wxT("covered"), wxPoint(0, 0), wxSize(400, 300));
    auto* panel = new wxPanel(top, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    new wxPanel(panel, wxID_ANY, wxPoint(0, 0), wxSize(100, 300));
    new wxPanel(panel, wxID_ANY, wxPoint(105, 0), wxSize(295, 300));
    auto* hidden = new wxPanel(panel, wxID_ANY, wxPoint(100, 0), wxSize(5, 300));
    hidden->Hide();
    const struct
    {
        wxRect region;
        bool covered;
    } cases[] = {
        {wxRect(10, 10, 50, 50), true},     // under the left child
        {wxRect(120, 0, 280, 300), true},   // under the right child
        {wxRect(0, 0, 100, 300), true},     // exactly the left child
        {wxRect(90, 10, 20, 10), false},    // over the gap between them
        {wxRect(101, 0, 3, 3), false},      // under a hidden child only
        {wxRect(350, 250, 100, 100), false} // beyond the children
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.covered, CDockPaintFilter::CoveredByChildren(*panel, wxRegion(c.region)))
            << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
    top->Destroy();
    qmtest::PumpPending();
}
