#include "panes/ContextView.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

CContextView::CContextView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption), m_candidates(new wxListBox(this, wxID_ANY))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_candidates, 1, wxEXPAND);
    SetSizer(sizer);
}

void CContextView::Add(const std::string& item)
{
    m_candidates->Append(wxString(item.c_str(), wxConvLocal));
}

void CContextView::Clear()
{
    m_candidates->Clear();
}

unsigned int CContextView::GetCount() const
{
    return m_candidates->GetCount();
}
