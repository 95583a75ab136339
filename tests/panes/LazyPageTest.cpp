// Pages whose view is made on first sight: what makes the view, and what
// leaves it unmade.
#include <stdexcept>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "panes/ChoiceBook.h"
#include "panes/LazyPage.h"
#include "support/TestSupport.h"

namespace
{
wxWindow* MakeView(wxWindow* page)
{
    return new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("made view"));
}

wxBitmap Filled(const wxColour& colour)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

// Asking for the view makes it once, where it is, without showing the page;
// code that asks again while the view is being made gets none; a maker that
// fails leaves the page to be made at the next ask.
TEST(LazyPage, AskingMakesTheViewOnceAndAFailedMakingIsTriedAgain)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("lazy"));
    int made = 0;
    bool fail = true;
    wxWindow* askedWhileMaking = reinterpret_cast<wxWindow*>(1);
    CLazyPage* page = nullptr;
    page = new CLazyPage(frame, [&](wxWindow* parent) -> wxWindow* {
        if (fail)
            throw std::runtime_error("no view");
        ++made;
        askedWhileMaking = page->GetView();
        return MakeView(parent);
    });
    EXPECT_FALSE(page->IsShown());

    EXPECT_THROW(page->GetView(), std::runtime_error);
    EXPECT_FALSE(page->HasView());

    fail = false;
    wxWindow* view = page->GetView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(page, view->GetParent());
    EXPECT_EQ(nullptr, askedWhileMaking);
    EXPECT_EQ(view, page->GetView());
    EXPECT_EQ(1, made);
    EXPECT_FALSE(page->IsShown()) << "asking does not bring the page up";
    frame->Destroy();
    qmtest::PumpPending();
}

// A choice book shows the first page it is given: a lazy page put in before
// the selected one is not made, the selection follows its page, and each
// page keeps its own bitmap. Selecting the lazy page makes its view.
TEST(LazyPage, PutInFrontOfTheShownPageOfAChoiceBookItStaysUnmadeUntilSelected)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("lazy"));
    CChoiceBook* book = new CChoiceBook(frame, wxID_ANY);
    wxWindow* shown = MakeView(book);
    book->AddPage(shown, wxT("shown"), true, Filled(*wxRED));
    auto* lazy = new CLazyPage(book, &MakeView);
    ASSERT_TRUE(book->InsertPage(0, lazy, wxT("lazy"), false, wxNullBitmap));
    EXPECT_FALSE(book->InsertPage(5, new wxPanel(book), wxT("beyond"), false, Filled(*wxBLUE)));
    frame->Show();
    qmtest::PumpPending();

    EXPECT_EQ(2u, book->GetPageCount());
    EXPECT_EQ(1, book->GetSelection());
    EXPECT_EQ(shown, book->GetCurrentPage());
    EXPECT_FALSE(book->GetBitmap(0).IsOk());
    EXPECT_TRUE(book->GetBitmap(1).IsOk());
    EXPECT_FALSE(book->GetBitmap(2).IsOk());
    EXPECT_FALSE(lazy->HasView());

    book->SetSelection(0);
    EXPECT_TRUE(lazy->HasView());
    EXPECT_TRUE(lazy->IsShown());
    frame->Destroy();
    qmtest::PumpPending();
}
}
