// Scrolling tabs out of and back into view on a strip too short for them.
#include <gtest/gtest.h>

#include "NotebookTestSupport.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"

using notebooktest::BookFrame;

namespace
{
bool WhollyInside(CNotebookTab* tab, CTabContainer* strip)
{
    const wxRect rect = tab->GetRect();
    return tab->IsShown() && rect.x >= 0 && rect.GetRight() < strip->GetClientSize().x;
}
}

TEST(NotebookOverflow, SelectingPastTheEndHidesLeadingTabsAndWideningBringsThemBack)
{
    BookFrame f(4, wxSize(300, 200));
    for (int i = 0; i < 10; ++i)
        f.AddPage(wxString::Format("Page %d", i));
    CTabContainer* strip = f.book->GetTabContainer();
    ASSERT_EQ(300, strip->GetClientSize().x);
    EXPECT_EQ(0, strip->GetFirstVisibleTab());

    f.book->SetSelection(9, true);
    const int first = strip->GetFirstVisibleTab();
    EXPECT_GT(first, 0);
    strip->Layout();
    EXPECT_TRUE(WhollyInside(f.Tab(9), strip));
    EXPECT_TRUE(strip->IsVisible(f.Tab(9), true));
    // As few tabs as needed went: one more would not fit.
    int shownWidth = strip->GetDropButton()->GetSize().x;
    for (int i = first - 1; i < 10; ++i)
        shownWidth += f.Tab(i)->GetMinSize().x;
    EXPECT_GT(shownWidth, 300);
    // Hidden tabs are still pages and in the drop-down list.
    EXPECT_EQ(10u, f.book->GetPageCount());
    EXPECT_EQ("Page 0", notebooktest::Text(f.book->GetPageText(0)));

    f.ResizeBook(wxSize(1200, 200));
    EXPECT_EQ(0, strip->GetFirstVisibleTab());
    EXPECT_TRUE(WhollyInside(f.Tab(9), strip));
    EXPECT_EQ(9, f.book->GetSelection());

    // Selecting a hidden leading tab brings it back.
    // Narrowing hides nothing by itself; the next selection does.
    f.ResizeBook(wxSize(300, 200));
    EXPECT_EQ(0, strip->GetFirstVisibleTab());
    f.book->SetSelection(8, true);
    ASSERT_GT(strip->GetFirstVisibleTab(), 0);
    f.book->SetSelection(0, true);
    EXPECT_EQ(0, strip->GetFirstVisibleTab());
    strip->Layout();
    EXPECT_TRUE(WhollyInside(f.Tab(0), strip));
}

TEST(NotebookOverflow, VerticalStripsNeverHideTabs)
{
    for (long side : {1L, 2L})
    {
        SCOPED_TRACE(side);
        BookFrame f(side, wxSize(300, 200));
        for (int i = 0; i < 30; ++i)
            f.AddPage(wxString::Format("Page %d", i));
        f.book->SetSelection(29, true);
        CTabContainer* strip = f.book->GetTabContainer();
        EXPECT_EQ(0, strip->GetFirstVisibleTab());
        EXPECT_EQ(29, strip->GetLastVisibleTab());
    }
}

TEST(NotebookOverflow, WithoutDropButtonTabsStartAtTheEdge)
{
    BookFrame f(4 | 0x400);
    f.AddPage("A");
    EXPECT_EQ(nullptr, f.book->GetTabContainer()->GetDropButton());
    EXPECT_EQ(0, f.Tab(0)->GetPosition().x);
    BookFrame g(4);
    g.AddPage("A");
    EXPECT_EQ(16, g.Tab(0)->GetPosition().x);
}
