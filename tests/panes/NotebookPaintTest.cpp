// Painting of the strip, the tabs and the drop-down button, rendered into a
// memory context; expected colours come from the theme at run time.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "NotebookTestSupport.h"
#include "support/RealInput.h"
#include "base/DrawingUtils.h"
#include "panes/DropButton.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

using notebooktest::BookFrame;

namespace
{
// Works for anything with a GetClientSize and a Render that takes a device context, so strip, tab
// and button can all be checked without being visible on the screen.
template <typename Widget>
wxImage RenderOf(Widget* widget)
{
    const wxSize size = widget->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the memory context first, as a bitmap should not be read while it
        // is still selected into one.
        wxMemoryDC dc(bitmap);
        widget->Render(dc);
    }
    return bitmap.ConvertToImage();
}

// Gives the colour as text in the same form as Colour, so the two compare directly and a failed
// check prints readable values. The point must lie inside the image.
std::string Pixel(const wxImage& image, int x, int y)
{
    return wxString::Format("(%d,%d,%d)", image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .ToStdString();
}

std::string Colour(const wxColour& c)
{
    return wxString::Format("(%d,%d,%d)", c.Red(), c.Green(), c.Blue()).ToStdString();
}

std::string Face()
{
    return Colour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

// The expected line colour is derived from the theme's dark shadow with the lightening factor
// DrawingUtils supplies, so the test holds under light and dark themes alike.
std::string Dark()
{
    return Colour(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
                                            DrawingUtils::GetDdkShadowLightFactor2()));
}

// The points are functions because the size of a strip is known only after it has been laid out,
// and because the same rule is applied to the drop-down button with its own size.
struct MarginCase
{
    long side;
    // The dark line and one of the face lines beside it, at the middle of the
    // strip, as functions of the strip's size.
    std::function<wxPoint(const wxSize&)> dark;
    std::function<wxPoint(const wxSize&)> face;
};
}

TEST(NotebookPaint, MarginLineFacesThePageOnEverySide)
{
    const MarginCase cases[] = {
        {4, [](const wxSize& s) { return wxPoint(s.x / 2, s.y - 4); },
         [](const wxSize& s) { return wxPoint(s.x / 2, s.y - 2); }},
        {8, [](const wxSize& s) { return wxPoint(s.x / 2, 3); }, [](const wxSize& s) { return wxPoint(s.x / 2, 1); }},
        {1, [](const wxSize& s) { return wxPoint(s.x - 4, s.y / 2); },
         [](const wxSize& s) { return wxPoint(s.x - 2, s.y / 2); }},
        {2, [](const wxSize& s) { return wxPoint(3, s.y / 2); }, [](const wxSize& s) { return wxPoint(1, s.y / 2); }},
    };
    for (const MarginCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        BookFrame f(c.side);
        f.AddPage("One");
        CTabContainer* strip = f.book->GetTabContainer();
        const wxImage image = RenderOf(strip);
        const wxSize size = strip->GetClientSize();
        const wxPoint dark = c.dark(size);
        const wxPoint face = c.face(size);
        EXPECT_EQ(Dark(), Pixel(image, dark.x, dark.y));
        EXPECT_EQ(Face(), Pixel(image, face.x, face.y));
        // The drop-down button continues the margin.
        CDropButton* button = strip->GetDropButton();
        // The button can be missing, as it is with style 0x400, so this is checked before it is
        // rendered.
        ASSERT_NE(nullptr, button);
        const wxImage buttonImage = RenderOf(button);
        const wxSize buttonSize = button->GetClientSize();
        // The rule for the strip is used with the button's own size, so the line must be equally
        // far from the page edge on both to appear unbroken.
        const wxPoint onButton = c.dark(buttonSize);
        EXPECT_EQ(Dark(), Pixel(buttonImage, onButton.x, onButton.y));
    }
}

TEST(NotebookPaint, BorderAndGradient)
{
    BookFrame plain(4);
    plain.AddPage("One");
    const wxImage without = RenderOf(plain.book->GetTabContainer());
    // The same pixel is read on both books: at the left edge it has the face colour here and the
    // dark colour on the bordered strip below.
    EXPECT_EQ(Face(), Pixel(without, 0, 2));

    BookFrame bordered(4 | 0x100 | 0x80);
    bordered.AddPage("One");
    CTabContainer* strip = bordered.book->GetTabContainer();
    const wxImage with = RenderOf(strip);
    EXPECT_EQ(Dark(), Pixel(with, 0, 2));
    EXPECT_EQ(Dark(), Pixel(with, strip->GetClientSize().x - 1, 2));
    // The gradient starts at the face colour on the outer edge (row 1 is the
    // first row inside the border).
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shade = DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 3.0f);
    // The height less one is the number of steps from the first row to the last, and row 1 is one
    // step along. The division is done in integers, as the expected colour must match exactly: a
    // face value of 240, a shade of 200 and n = 30 give 240 + (-40 / 30) = 239.
    const int n = strip->GetClientSize().y - 1;
    const wxColour row1(face.Red() + (1 * (shade.Red() - face.Red())) / n,
                        face.Green() + (1 * (shade.Green() - face.Green())) / n,
                        face.Blue() + (1 * (shade.Blue() - face.Blue())) / n);
    EXPECT_EQ(Colour(row1), Pixel(with, strip->GetClientSize().x / 2, 1));
}

TEST(NotebookPaint, SelectedTabOpensIntoThePage)
{
    // The side of the book and the point in the middle of the tab edge that touches the page.
    struct SideCase
    {
        long side;
        std::function<wxPoint(const wxSize&)> pageSide;
    };
    // These are the outermost pixels: for side 4 the last row, s.y - 1, and for side 8 row 0. An
    // unselected tab has the dark line there, while the selected one has the face colour and so
    // runs into the page.
    const SideCase cases[] = {
        {4, [](const wxSize& s) { return wxPoint(s.x / 2, s.y - 1); }},
        {8, [](const wxSize& s) { return wxPoint(s.x / 2, 0); }},
        {1, [](const wxSize& s) { return wxPoint(s.x - 1, s.y / 2); }},
        {2, [](const wxSize& s) { return wxPoint(0, s.y / 2); }},
    };
    for (const SideCase& c : cases)
    {
        SCOPED_TRACE(c.side);
        BookFrame f(c.side);
        // The first page added becomes the current one and the second leaves it so, which makes
        // tab 0 the selected example and tab 1 the other.
        f.AddPage("Selected");
        f.AddPage("Other");
        const wxImage selected = RenderOf(f.Tab(0));
        const wxImage other = RenderOf(f.Tab(1));
        const wxPoint a = c.pageSide(f.Tab(0)->GetClientSize());
        const wxPoint b = c.pageSide(f.Tab(1)->GetClientSize());
        EXPECT_EQ(Face(), Pixel(selected, a.x, a.y));
        EXPECT_EQ(Dark(), Pixel(other, b.x, b.y));
    }
}

TEST(NotebookPaint, Screenshots)
{
    // One frame with a book on each side, one with close buttons, gradient
    // and border; kept as artefacts of the run.
    struct Shot
    {
        const char* file;
        std::vector<long> styles;
    };
    const Shot shots[] = {
        {"notebook-sides.png", {4, 8, 1, 2}},
        {"notebook-close-gradient-border.png", {4 | 0x10 | 0x80 | 0x100, 1 | 0x10 | 0x80 | 0x100}},
    };
    // Saving as PNG further down needs its image handler to be registered.
    wxInitAllImageHandlers();
    int top = 0;
    for (const Shot& shot : shots)
    {
        // Each frame in a fresh place, so that nothing of the last one shows.
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Books"), wxPoint(0, top), wxSize(900, 260));
        // The frames are 260 high and start 300 apart, at 0 and 300, so their places do not
        // overlap.
        top += 300;
        wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (long style : shot.styles)
        {
            CNotebook* book = new CNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(210, 240), style);
            for (const char* name : {"Solution", "Symbols", "Snippets"})
            {
                wxBitmap bitmap(16, 16);
                {
                    // The block ends the context before the bitmap is handed to the book, so that
                    // it is no longer selected anywhere when it is used.
                    wxMemoryDC dc(bitmap);
                    dc.SetBackground(*wxBLUE_BRUSH);
                    dc.Clear();
                }
                book->AddPage(new wxPanel(frame), name, name, bitmap, false);
            }
            // The middle tab is selected, so each picture shows a selected tab with an unselected
            // neighbour on either side.
            book->SetSelection(1, true);
            sizer->Add(book, 1, wxEXPAND | wxALL, 5);
        }
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        qmtest::PumpUntil([&] { return frame->IsShownOnScreen(); });
        frame->Refresh();
        frame->Update();
        // The server shows the frame once it has been mapped and painted:
        // capture until its middle is no longer the server's black.
        const wxRect rect(frame->GetScreenPosition(), frame->GetClientSize());
        notebooktest::RealInput server;
        wxImage image;
        // Each try replaces the image, so the one saved below is the last capture, the one whose
        // middle pixel was no longer black. If the wait runs out, the check fails but the last
        // capture is still saved for a look.
        EXPECT_TRUE(qmtest::PumpUntil(
            [&] {
                image = server.Capture(rect);
                return Pixel(image, rect.width / 2, rect.height / 2) != "(0,0,0)";
            }));
        EXPECT_TRUE(image.SaveFile(QM_TEST_ARTEFACTS "/" + wxString(shot.file), wxBITMAP_TYPE_PNG));
        frame->Destroy();
        // The frame is deleted later, from the event loop; waiting for it keeps it out of the next
        // picture.
        qmtest::PumpUntil([&] { return !wxTopLevelWindows.Find(frame); });
    }
}
