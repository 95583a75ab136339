// Colour tables of the drawing helpers, the choice book, the toolbar control
// and its art.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "panes/ChoiceBook.h"
#include "base/DrawingUtils.h"
#include "pluginui/qmMainAuiTBArt.h"
#include "pluginui/qmToolBar.h"

namespace
{
// One row of the table: light chooses between LightColour and DarkColour, and expected is compared
// with its alpha included.
struct ColourCase
{
    wxColour input;
    float percent;
    bool light;
    wxColour expected;
};

// Turns a colour into text so that a failed comparison prints all four channels, and a difference
// in alpha alone still fails.
std::string Describe(const wxColour& c)
{
    return wxString::Format("(%d,%d,%d,%d)", c.Red(), c.Green(), c.Blue(), c.Alpha()).ToStdString();
}
}

TEST(DrawingUtils, LightAndDarkColourTable)
{
    // Worked row: pure red has lightness 0.5. Darkened by 1 percent it is 0.45, so the red channel
    // is 2 * 0.45 * 255 = 229.5, truncated to 229. Lightened it is 0.55, which lifts green and
    // blue to 0.1 * 255 = 25.5, truncated to 25.
    const ColourCase cases[] = {
        // 0 percent: the colour itself, alpha included.
        {wxColour(10, 20, 30, 77), 0, true, wxColour(10, 20, 30, 77)},
        {wxColour(10, 20, 30, 77), 0, false, wxColour(10, 20, 30, 77)},
        // 10 percent moves the lightness by 0.5: mid grey goes to white and to black.
        {wxColour(128, 128, 128), 10, true, wxColour(255, 255, 255)},
        {wxColour(128, 128, 128), 10, false, wxColour(0, 0, 0)},
        {wxColour(255, 0, 0), 10, true, wxColour(255, 255, 255)},
        // White stays white; black stays black when darkened.
        {wxColour(255, 255, 255), 10, true, wxColour(255, 255, 255)},
        {wxColour(255, 255, 255), 1, true, wxColour(255, 255, 255)},
        {wxColour(0, 0, 0), 1, false, wxColour(0, 0, 0)},
        // 1 percent moves it by 0.05 (12.75 of 255), truncated; grey stays grey.
        {wxColour(100, 100, 100), 1, true, wxColour(112, 112, 112)},
        {wxColour(100, 100, 100), 1, false, wxColour(87, 87, 87)},
        // A colour keeps its hue: pure red lightened by 1 percent. The single
        // precision arithmetic makes the top of the range 0.99999994, so 254.
        {wxColour(255, 0, 0), 1, true, wxColour(254, 25, 25)},
        {wxColour(255, 0, 0), 1, false, wxColour(229, 0, 0)},
        // Alpha is 255 whenever the colour was computed.
        {wxColour(100, 100, 100, 10), 1, true, wxColour(112, 112, 112, 255)},
    };
    for (const ColourCase& c : cases)
    {
        const wxColour got = c.light ? DrawingUtils::LightColour(c.input, c.percent)
                                     : DrawingUtils::DarkColour(c.input, c.percent);
        EXPECT_EQ(Describe(c.expected), Describe(got))
            << (c.light ? "Light" : "Dark") << Describe(c.input) << " by " << c.percent;
    }
}

TEST(DrawingUtils, IsDarkBoundary)
{
    // The two inputs differ by one step of blue, with channel sums of 380 and 381, so the pair
    // pins both sides of the threshold.
    EXPECT_TRUE(DrawingUtils::IsDark(wxColour(127, 127, 126)));
    EXPECT_FALSE(DrawingUtils::IsDark(wxColour(127, 127, 127)));
}

namespace
{
// Paints a box of the given size at the origin of a white 10 x 10 bitmap. Pixels the gradient does
// not reach stay at 255, a value neither end colour contains. Red runs from 0 to 100 and blue from
// 200 to 0, so either channel shows how far along the gradient a pixel lies.
wxImage PaintGradient(int width, int height, bool vertical)
{
    wxBitmap bitmap(10, 10, 24);
    {
        // The inner scope ends the device context, which releases the bitmap before it is
        // converted to an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawingUtils::PaintStraightGradientBox(dc, wxRect(0, 0, width, height), wxColour(0, 0, 200),
                                               wxColour(100, 0, 0), vertical);
    }
    return bitmap.ConvertToImage();
}
}

TEST(DrawingUtils, GradientBoxRowsAndDegenerateRectangles)
{
    // One pixel high: nothing drawn.
    EXPECT_EQ(255, PaintGradient(10, 1, true).GetRed(5, 0));
    // Two pixels high: a start row and an end row.
    wxImage two = PaintGradient(10, 2, true);
    EXPECT_EQ(200, two.GetBlue(3, 0));
    EXPECT_EQ(100, two.GetRed(3, 1));
    EXPECT_EQ(0, two.GetBlue(3, 1));
    // Five columns across: column i has start + delta * i / 4.
    wxImage across = PaintGradient(5, 10, false);
    // Column 2 of 5 is the midpoint: red is 0 + 100 * 2 / 4 = 50 and blue is 200 - 200 * 2 / 4 =
    // 100.
    EXPECT_EQ(50, across.GetRed(2, 4));
    EXPECT_EQ(100, across.GetBlue(2, 4));
    EXPECT_EQ(100, across.GetRed(4, 4));
}

TEST(DrawingUtils, TruncateTextEndsInDotsOrFits)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    // Text extents depend on the font, so it is set before measuring, and TruncateText gets the
    // same context.
    dc.SetFont(*wxNORMAL_FONT);
    const wxString text = wxT("A rather long tab title");
    wxCoord width, height;
    dc.GetTextExtent(text, &width, &height);
    wxString out;
    DrawingUtils::TruncateText(dc, text, width - 4, out);
    EXPECT_EQ(text, out) << "up to 4 pixels of slack";
    DrawingUtils::TruncateText(dc, text, width / 2, out);
    EXPECT_TRUE(out.EndsWith(wxT(".."))) << out;
    // The two dots add 2 to the length, so staying below length + 2 proves that at least one
    // character was cut.
    EXPECT_LT(out.length(), text.length() + 2);
    // out still holds the shortened text here, so an empty result also shows that the call
    // overwrites it.
    DrawingUtils::TruncateText(dc, text, -4, out);
    EXPECT_TRUE(out.empty());
}

TEST(ChoiceBook, KeepsBitmapsAndHidesItsChoice)
{
    // The frame is the parent of the book, and the book of its pages, so the single Destroy at the
    // end takes them all down.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("book"));
    CChoiceBook* book = new CChoiceBook(frame, wxID_ANY);
    wxBitmap red(16, 16);
    {
        wxMemoryDC dc(red);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    book->AddPage(new wxPanel(book), wxT("one"), true, red);
    book->AddPage(new wxPanel(book), wxT("two"), false, wxNullBitmap);
    frame->Show();
    EXPECT_EQ(2u, book->GetPageCount());
    EXPECT_TRUE(book->GetBitmap(0).IsOk());
    EXPECT_EQ(16, book->GetBitmap(0).GetWidth());
    EXPECT_FALSE(book->GetBitmap(1).IsOk());
    // Index 2 is one past the last page; the result is an invalid bitmap, the same as for a page
    // added without one.
    EXPECT_FALSE(book->GetBitmap(2).IsOk());
    EXPECT_FALSE(book->GetChoiceCtrl()->IsShown());
    // Page 0 was selected when it was added, so this has to show one page and hide the other.
    book->SetSelection(1);
    EXPECT_TRUE(book->GetPage(1)->IsShown());
    EXPECT_FALSE(book->GetPage(0)->IsShown());
    frame->Destroy();
}

namespace
{
// A 3 x 1 bitmap: magenta (the mask colour), black and white.
wxBitmap MaskedBitmap()
{
    // One pixel for each case the fading has to tell apart.
    wxImage image(3, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 0, 0, 0);
    image.SetRGB(2, 0, 255, 255, 255);
    image.SetMaskColour(255, 0, 255);
    return wxBitmap(image);
}

// The tool found is dereferenced at once, so id must already be in the bar.
wxBitmap Disabled(qmToolBar* bar, int id)
{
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
    // Fatal on failure, because the mask colour read below means nothing without a mask.
    ASSERT_TRUE(faded.HasMask());
    // Compared with the mask colour the converted image reports, not with magenta, as the
    // conversion may choose another one.
    EXPECT_EQ(faded.GetMaskRed(), faded.GetRed(0, 0)) << "mask pixels stay";
    EXPECT_EQ(faded.GetMaskGreen(), faded.GetGreen(0, 0));
    EXPECT_EQ(faded.GetMaskBlue(), faded.GetBlue(0, 0));
    EXPECT_EQ(153, faded.GetRed(1, 0)) << "black becomes grey 153";
    EXPECT_EQ(153, faded.GetBlue(1, 0));
    EXPECT_EQ(255, faded.GetGreen(2, 0)) << "white stays white";

    // Its width of 4 differs from the 3 of the normal bitmap, so the width tells which one the
    // tool holds.
    wxBitmap given(4, 4);
    bar->InsertTool(0, 102, MaskedBitmap(), given, false, nullptr, wxT(""), wxT(""));
    EXPECT_EQ(4, Disabled(bar, 102).GetWidth()) << "a valid disabled bitmap is kept";
    // Neither bitmap is valid, so there is nothing to fade. Position 5 also lies beyond the two
    // tools present, yet the tool must be found by its id.
    bar->InsertTool(5, 103, wxNullBitmap, wxNullBitmap, false, nullptr, wxT(""), wxT(""));
    EXPECT_FALSE(Disabled(bar, 103).IsOk());

    EXPECT_EQ(102, bar->FindToolByIndex(0)->GetId()) << "inserted at its position";
    bar->AddSeparator();
    bar->AddSpacer(4);
    // Three tools, one separator and one spacer make 5; deleting position 0 then leaves 4.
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
        wxMemoryDC dc(bitmap);
        art.DrawBackground(dc, nullptr, wxRect(0, 0, 8, 21));
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour start = DrawingUtils::GetPanelBgColour();
    // The expected end is computed from the panel colour, not written as fixed numbers, so the
    // test holds whatever that colour is.
    const wxColour end = DrawingUtils::DarkColour(start, 2.0f);
    EXPECT_EQ(start.Red(), image.GetRed(4, 0));
    // Row 20 is the last of 21, where the gradient reaches its end colour.
    EXPECT_EQ(end.Red(), image.GetRed(4, 20));
    // The caller owns the clone. The cast checks its dynamic type, which would be wrong if Clone
    // returned a plain base art object.
    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    EXPECT_NE(nullptr, dynamic_cast<qmMainAuiTBArt*>(clone.get()));
}
