// The toolbar control and its art: disabled bitmaps faded from the normal
// ones, and the background gradient.
#include <gtest/gtest.h>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "base/DrawingUtils.h"
#include "pluginui/qmMainAuiTBArt.h"
#include "pluginui/qmToolBar.h"

namespace
{
// A 3 x 1 bitmap: magenta (the mask colour), black and white.
wxBitmap MaskedBitmap()
{
    wxImage image(3, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 0, 0, 0);
    image.SetRGB(2, 0, 255, 255, 255);
    // The mask set here travels with the image into the bitmap, so pixel 0 is transparent there
    // while pixels 1 and 2 carry real colour.
    image.SetMaskColour(255, 0, 255);
    return wxBitmap(image);
}

wxBitmap Disabled(qmToolBar* bar, int id)
{
    // The tool is dereferenced unchecked, so the id must already be in the bar. The default size
    // asks the bundle for its own size, and a bundle without a bitmap gives one that is not Ok.
    return bar->FindTool(id)->GetDisabledBitmapBundle().GetBitmap(wxDefaultSize);
}
}

TEST(qmToolBar, InsertToolFadesOnlyWithoutDisabledBitmap)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("bar"));
    qmToolBar* bar = new qmToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("plugin bar"));
    EXPECT_EQ(wxT("plugin bar"), bar->GetName());

    bar->InsertTool(0, 101, MaskedBitmap(), wxNullBitmap, false, nullptr, wxT("short"), wxT("long"));
    const wxImage faded = Disabled(bar, 101).ConvertToImage();
    ASSERT_TRUE(faded.HasMask());
    EXPECT_EQ(faded.GetMaskRed(), faded.GetRed(0, 0)) << "mask pixels stay";
    EXPECT_EQ(faded.GetMaskGreen(), faded.GetGreen(0, 0));
    EXPECT_EQ(faded.GetMaskBlue(), faded.GetBlue(0, 0));
    // Both expected values fit a fade of 60 percent towards white: 0 + (255 - 0) * 0.6 = 153, and
    // 255 + 0 = 255.
    EXPECT_EQ(153, faded.GetRed(1, 0)) << "black becomes grey 153";
    EXPECT_EQ(153, faded.GetBlue(1, 0));
    EXPECT_EQ(255, faded.GetGreen(2, 0)) << "white stays white";

    // Four pixels wide against three for the normal bitmap, so the width alone tells which one the
    // tool ended up with.
    wxBitmap given(4, 4);
    bar->InsertTool(0, 102, MaskedBitmap(), given, false, nullptr, wxT(""), wxT(""));
    EXPECT_EQ(4, Disabled(bar, 102).GetWidth()) << "a valid disabled bitmap is kept";
    // Position 5 lies past the two tools present, yet the tool must still be added: the later
    // count of 5 is three tools, a separator and a spacer.
    bar->InsertTool(5, 103, wxNullBitmap, wxNullBitmap, false, nullptr, wxT(""), wxT(""));
    EXPECT_FALSE(Disabled(bar, 103).IsOk());

    EXPECT_EQ(102, bar->FindToolByIndex(0)->GetId()) << "inserted at its position";
    bar->AddSeparator();
    bar->AddSpacer(4);
    EXPECT_EQ(5u, bar->GetToolsCount()) << "separators and spacers count";
    EXPECT_TRUE(bar->DeleteToolByPos(0));
    EXPECT_EQ(4u, bar->GetToolsCount());
    frame->Destroy();
}

TEST(qmMainAuiTBArt, BackgroundIsAVerticalGradient)
{
    qmMainAuiTBArt art;
    wxBitmap bitmap(8, 21, 24);
    {
        // The inner block ends the DC's selection of the bitmap before its pixels are read back.
        wxMemoryDC dc(bitmap);
        art.DrawBackground(dc, nullptr, wxRect(0, 0, 8, 21));
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour start = DrawingUtils::GetPanelBgColour();
    const wxColour end = DrawingUtils::DarkColour(start, 2.0f);
    EXPECT_EQ(start.Red(), image.GetRed(4, 0));
    // The rectangle is 21 rows high, so row 20 is the last one and must have reached the end
    // colour in full.
    EXPECT_EQ(end.Red(), image.GetRed(4, 20));
    // The caller owns the clone. The cast checks that it keeps the derived type, since a plain
    // base art object would draw another background.
    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    EXPECT_NE(nullptr, dynamic_cast<qmMainAuiTBArt*>(clone.get()));
}
