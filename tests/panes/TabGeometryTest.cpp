// Tab sizes over the real GUI font, on every side.
#include <gtest/gtest.h>
#include <wx/settings.h>

#include "NotebookTestSupport.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"

using notebooktest::BookFrame;

namespace
{
// Passes the system GUI font explicitly, so the window's own font has no effect on the result; the
// window only supplies the drawing context for the measurement.
wxSize TextSize(wxWindow* window, const wxString& text)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    int w = 0;
    int h = 0;
    window->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
    return wxSize(w, h);
}

// One row of the size table. As the row names show, style 1 puts the strip on the left, 2 on the
// right, 4 on top and 8 at the bottom, while 0x10 adds a close button and 0x800 fixes the width.
struct GeometryCase
{
    const char* name;
    long style;
    const char* text;
    bool bitmap;
    // Expected extent along the strip and across it, given the text's width
    // and the height of "Tp".
    std::function<int(int textWidth)> along;
    std::function<int(int textHeight)> across;
};
}

TEST(TabGeometry, SizeTable)
{
    // With a text 50 wide, text alone gives 62 along the strip, a bitmap as well gives 84, and a
    // close button on top of that 100. A fixed width ignores all of these and gives 120. Across
    // the strip a bitmap sets a floor: a text height of 14 gives 6 + 16 = 22, one of 20 gives 26.
    const GeometryCase cases[] = {
        {"nothing, top", 4, "", false, [](int) { return 6; }, [](int) { return 4; }},
        {"nothing with a close button", 4 | 0x10, "", false, [](int) { return 22; }, [](int) { return 4; }},
        {"nothing, left", 1, "", false, [](int) { return 6; }, [](int) { return 4; }},
        {"bitmap and text, top", 4, "Symbols", true, [](int w) { return 34 + w; },
         [](int h) { return 6 + std::max(16, h); }},
        {"bitmap and text with a close button, top", 4 | 0x10, "Symbols", true, [](int w) { return 50 + w; },
         [](int h) { return 6 + std::max(16, h); }},
        {"bitmap and text, bottom", 8, "Call stack", true, [](int w) { return 34 + w; },
         [](int h) { return 6 + std::max(16, h); }},
        {"bitmap and text, left", 1, "Workspace", true, [](int w) { return 34 + w; },
         [](int h) { return 6 + std::max(16, h); }},
        {"bitmap and text, right", 2, "Workspace", true, [](int w) { return 34 + w; },
         [](int h) { return 6 + std::max(16, h); }},
        {"text only, top", 4, "Output", false, [](int w) { return 12 + w; }, [](int h) { return 4 + h; }},
        {"fixed width", 4 | 0x800, "A text much longer than a fixed-width tab holds", true,
         [](int) { return 120; }, [](int h) { return 6 + std::max(16, h); }},
        {"fixed width, short text", 4 | 0x800, "ab", false, [](int) { return 120; }, [](int h) { return 4 + h; }},
    };
    for (const GeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BookFrame f(c.style);
        f.AddPage(wxString::FromUTF8(c.text), true, c.bitmap ? wxBitmap(16, 16) : wxNullBitmap);
        CNotebookTab* tab = f.Tab(0);
        const int textWidth = TextSize(tab, wxString::FromUTF8(c.text)).x;
        const int textHeight = TextSize(tab, wxT("Tp")).y;
        // On a left or right strip the tab's width is its extent across the strip, so the two
        // values change places. Styles naming no side at all are expected to behave like the left
        // one.
        const wxSize expected = (c.style & 0x3) || !(c.style & 0xC)
                                    ? wxSize(c.across(textHeight), c.along(textWidth))
                                    : wxSize(c.along(textWidth), c.across(textHeight));
        EXPECT_EQ(expected, tab->GetMinSize());
        EXPECT_EQ(expected.x, tab->GetSize().x);
    }
}

// Both captions give 120 at first, however long. The new width must reach tabs that already exist,
// and setting a style without 0x800 must bring back the measured width, 12 plus the text.
TEST(TabGeometry, FixedWidthFollowsTheStripAndSwitchesOff)
{
    BookFrame f(4 | 0x800);
    f.AddPage("Short");
    f.AddPage("A considerably longer caption");
    EXPECT_EQ(120, f.Tab(0)->GetMinSize().x);
    EXPECT_EQ(120, f.Tab(1)->GetMinSize().x);
    f.book->SetFixedTabWidth(80);
    EXPECT_EQ(80, f.Tab(1)->GetMinSize().x);
    f.book->SetBookStyle(4);
    EXPECT_EQ(12 + TextSize(f.Tab(1), "A considerably longer caption").x, f.Tab(1)->GetMinSize().x);
}

// No layout call comes between the changes and the checks, so each setter has to remeasure by
// itself. Adding the bitmap moves the fixed part from 12 to 34.
TEST(TabGeometry, TextAndBitmapChangesRemeasure)
{
    BookFrame f(4);
    f.AddPage("ab");
    const int before = f.Tab(0)->GetMinSize().x;
    f.book->SetPageText(0, "abcdefgh", "tip");
    EXPECT_GT(f.Tab(0)->GetMinSize().x, before);
    EXPECT_EQ("tip", notebooktest::Text(f.Tab(0)->GetToolTipText()));
    f.book->SetPageBitmap(0, wxBitmap(16, 16));
    EXPECT_EQ(34 + TextSize(f.Tab(0), "abcdefgh").x, f.Tab(0)->GetMinSize().x);
}
