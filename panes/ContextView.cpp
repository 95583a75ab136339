/*
 * Joins the candidate list and the file preview in one book and passes each request on to the page
 * it concerns. Add, Clear and Goto change their page first and then bring it to the front through
 * ShowPage. The numbers 0 and 1 used there follow from the order of the AddPage calls in the
 * constructor, so the two must change together.
 */
#include "panes/ContextView.h"

#include <wx/sizer.h>

#include "panes/ChoiceBook.h"
#include "panes/ContextCandidate.h"
#include "panes/ContextScintilla.h"
#include "panes/PaneImage.h"
#include "base/RapidXMLWrapper.h"

CContextView::CContextView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // wxWidgets deletes child windows with their parent, so the member pointers own nothing.
    m_book = new CChoiceBook(this, wxID_ANY);
    // A missing image leaves the pages without an icon; they still work.
    const wxBitmap bitmap = LoadPaneImage(wxT("/rc/image/pane/context.png"));
    m_candidate = new CContextCandidate(m_book, caption);
    m_book->AddPage(m_candidate, caption, true, bitmap);
    m_preview = new CContextScintilla(m_book, caption);
    m_book->AddPage(m_preview, caption, false, bitmap);
    m_book->SetSelection(0);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 1);
    sizer->Layout();
}

void CContextView::Add(const std::string& text)
{
    m_candidate->Add(RapidXMLWrapper::widen(text.data(), text.size()));
    ShowPage(0);
}

void CContextView::Clear()
{
    m_candidate->Clear();
    ShowPage(0);
}

void CContextView::Goto(const std::string& file, long line)
{
    m_preview->GotoLocal(file, line);
    ShowPage(1);
}

void CContextView::ShowPage(size_t page)
{
    // A run of Add calls switches the page at most once.
    if (m_book->GetSelection() != static_cast<int>(page))
        m_book->SetSelection(page);
}
