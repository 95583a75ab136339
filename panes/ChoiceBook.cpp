/*
 * Shows book pages without their choice control and keeps each page's bitmap for reading back. An
 * index in m_bitmaps matches the page index as long as pages come through the bitmap overloads and
 * stay in the book.
 */
#include "panes/ChoiceBook.h"

#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

CChoiceBook::CChoiceBook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxChoicebook(parent, id, pos, size, style, name)
{
    // Only the page area shows; the choice control is the first sizer item.
    if (wxSizer* sizer = GetControlSizer())
        sizer->Show(static_cast<size_t>(0), false);
    // The book takes ownership of the list and deletes it.
    AssignImageList(new wxImageList(16, 16, true, 1));
    Layout();
}

CChoiceBook::~CChoiceBook() = default;

bool CChoiceBook::AddPage(wxWindow* page, const wxString& caption, bool select, const wxBitmap& bitmap)
{
    return InsertPage(GetPageCount(), page, caption, select, bitmap);
}

bool CChoiceBook::InsertPage(size_t index, wxWindow* page, const wxString& caption, bool select,
                             const wxBitmap& bitmap)
{
    // Checked before the image list is touched. With two pages, index 2 appends and 3 is refused.
    if (index > GetPageCount())
        return false;
    int image = NO_IMAGE;
    if (wxImageList* images = GetImageList())
        image = bitmap.IsOk() ? images->Add(bitmap) : NO_IMAGE;
    InvalidateBestSize();
    // The int argument selects the wxChoicebook overload, so this does not recurse.
    if (!InsertPage(index, page, caption, select, image))
        return false;
    m_bitmaps.insert(m_bitmaps.begin() + static_cast<std::ptrdiff_t>(index), bitmap);
    return true;
}

const wxBitmap& CChoiceBook::GetBitmap(unsigned int index) const
{
    if (index >= m_bitmaps.size())
        return wxNullBitmap;
    return m_bitmaps[index];
}
