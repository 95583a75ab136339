// The choice book keeps its pages' bitmaps and hides its choice control.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "panes/ChoiceBook.h"

// Builds a book with one page that has a bitmap and one that has none, then checks the stored
// bitmaps, the hidden choice control and that selecting a page swaps the one shown.
TEST(ChoiceBook, KeepsBitmapsAndHidesItsChoice)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("book"));
    CChoiceBook* book = new CChoiceBook(frame, wxID_ANY);
    wxBitmap red(16, 16);
    {
        // The DC must be gone before the bitmap is handed to the book, hence the scope.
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
    // Index 2 is one past the last page and gives an invalid bitmap.
    EXPECT_FALSE(book->GetBitmap(2).IsOk());
    EXPECT_FALSE(book->GetChoiceCtrl()->IsShown());
    book->SetSelection(1);
    EXPECT_TRUE(book->GetPage(1)->IsShown());
    EXPECT_FALSE(book->GetPage(0)->IsShown());
    frame->Destroy();
}
