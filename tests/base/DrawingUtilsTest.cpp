// The drawing helpers: their colour tables, gradients and truncated text.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "base/DrawingUtils.h"

namespace
{
struct ColourCase
{
    wxColour input;
    float percent;
    bool light;
    wxColour expected;
};

std::string Describe(const wxColour& c)
{
    return wxString::Format("(%d,%d,%d,%d)", c.Red(), c.Green(), c.Blue(), c.Alpha()).ToStdString();
}
}

TEST(DrawingUtils, LightAndDarkColourTable)
{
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
    EXPECT_TRUE(DrawingUtils::IsDark(wxColour(127, 127, 126)));
    EXPECT_FALSE(DrawingUtils::IsDark(wxColour(127, 127, 127)));
}

namespace
{
wxImage PaintGradient(int width, int height, bool vertical)
{
    wxBitmap bitmap(10, 10, 24);
    {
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
    EXPECT_EQ(50, across.GetRed(2, 4));
    EXPECT_EQ(100, across.GetBlue(2, 4));
    EXPECT_EQ(100, across.GetRed(4, 4));
}

TEST(DrawingUtils, TruncateTextEndsInDotsOrFits)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxString text = wxT("A rather long tab title");
    wxCoord width, height;
    dc.GetTextExtent(text, &width, &height);
    wxString out;
    DrawingUtils::TruncateText(dc, text, width - 4, out);
    EXPECT_EQ(text, out) << "up to 4 pixels of slack";
    DrawingUtils::TruncateText(dc, text, width / 2, out);
    EXPECT_TRUE(out.EndsWith(wxT(".."))) << out;
    EXPECT_LT(out.length(), text.length() + 2);
    DrawingUtils::TruncateText(dc, text, -4, out);
    EXPECT_TRUE(out.empty());
}
