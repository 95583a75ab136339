#include <gtest/gtest.h>
#include <wx/frame.h>

#include "base/MessageBox.h"
#include "support/TestSupport.h"

TEST(MessageBoxSeam, RecorderAnswersAndRecordsBoxes)
{
    qmtest::MessageBoxRecorder boxes(wxNO);
    EXPECT_EQ(CMessageBox::Show(wxT("Really?"), wxT("Message"), wxYES_NO), wxNO);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, wxT("Really?"));
    EXPECT_EQ(boxes.Boxes()[0].caption, wxT("Message"));
}

TEST(MessageBoxSeam, PumpUntilSeesPostedWork)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("probe"));
    frame->Show();
    bool called = false;
    frame->CallAfter([&called] { called = true; });
    EXPECT_TRUE(qmtest::PumpUntil([&] { return called; }));
    frame->Destroy();
    qmtest::PumpPending();
}
