#include "panes/ContextView.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "panes/ChoiceBook.h"
#include "panes/ContextCandidate.h"
#include "panes/ContextScintilla.h"
#include "shell/AppPaths.h"
#include "shell/RapidXMLWrapper.h"

namespace
{
// A missing image leaves the pages without an icon; they still work.
wxBitmap ContextImage()
{
    wxImage image;
    wxLogNull quiet;
    if (image.LoadFile(GetExeDirectory() + wxT("/rc/image/pane/context.png"), wxBITMAP_TYPE_PNG))
        return wxBitmap(image);
    return wxNullBitmap;
}
}

CContextView::CContextView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_book = new CChoiceBook(this, wxID_ANY);
    const wxBitmap bitmap = ContextImage();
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
    if (m_book->GetSelection() != static_cast<int>(page))
        m_book->SetSelection(page);
}
