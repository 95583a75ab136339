#pragma once

#include <vector>
#include <wx/bitmap.h>
#include <wx/choicebk.h>

// A page book whose choice control stays hidden: its owners switch pages with
// toolbar buttons of their own and read each page's bitmap back for them.
class CChoiceBook : public wxChoicebook
{
public:
    CChoiceBook(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxEmptyString);
    ~CChoiceBook() override;

    // Appends the page with the bitmap as its image and keeps a copy of the bitmap.
    bool AddPage(wxWindow* page, const wxString& caption, bool select, const wxBitmap& bitmap);
    // The same at a position: the pages from there on move one place on. A
    // position beyond the end adds nothing and answers false.
    bool InsertPage(size_t index, wxWindow* page, const wxString& caption, bool select, const wxBitmap& bitmap);
    using wxChoicebook::AddPage;
    using wxChoicebook::InsertPage;

    // The bitmap kept for the page, or the null bitmap beyond the pages added.
    const wxBitmap& GetBitmap(unsigned int index) const;

private:
    std::vector<wxBitmap> m_bitmaps;
};
