/*
 * Narrows a list of texts as the user types and hands the chosen one to the plugins. m_items keeps
 * the full set while m_list shows a part of it; each change of the filter rebuilds the list from
 * m_items, so deleting characters brings items back. Enter and a double click both end in
 * OnListItemActivated, while the arrow keys and a single click only change the selection.
 */
#include "panes/ContextCandidate.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "panes/TextCtrl.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

// Command events travel up from the child controls to this panel, so the wxID_ANY entries catch
// them without knowing the children's ids.
wxBEGIN_EVENT_TABLE(CContextCandidate, wxPanel)
    EVT_SET_FOCUS(CContextCandidate::OnSetFocus)
    EVT_KEY_DOWN(CContextCandidate::OnKeyDown)
    EVT_TEXT_ENTER(wxID_ANY, CContextCandidate::OnTextCtrlEnter)
    EVT_TEXT(wxID_ANY, CContextCandidate::OnTextUpdated)
    EVT_LISTBOX(wxID_ANY, CContextCandidate::OnListBoxSelected)
    EVT_LISTBOX_DCLICK(wxID_ANY, CContextCandidate::OnListBoxDblclick)
wxEND_EVENT_TABLE()

CContextCandidate::CContextCandidate(wxWindow* parent, const wxString&, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // Enter in the box activates the selected candidate.
    m_filter = new CTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                             wxDefaultValidator, wxT("text"));
    sizer->Add(m_filter, 0, wxEXPAND | wxALL, 1);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxLB_SINGLE | wxLB_NEEDED_SB | wxLB_HSCROLL, wxDefaultValidator, wxT("listBox"));
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 1);
}

void CContextCandidate::Add(const wxString& text)
{
    m_list->Append(text);
    m_items.push_back(text);
}

void CContextCandidate::Clear()
{
    // The items must go too, or the next change of the filter would bring the cleared texts back.
    m_items.clear();
    m_list->Freeze();
    m_list->Clear();
    m_list->Thaw();
}

void CContextCandidate::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    m_filter->SetFocus();
}

void CContextCandidate::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    if (event.GetKeyCode() == WXK_UP)
        MoveSelection(true);
    else if (event.GetKeyCode() == WXK_DOWN)
        MoveSelection(false);
}

// Only moves: a selection made with the keys activates nothing.
void CContextCandidate::MoveSelection(bool up)
{
    const int count = static_cast<int>(m_list->GetCount());
    if (count == 0)
        return;
    const int current = m_list->GetSelection();
    // With nothing selected, either key starts at the first item.
    int next = 0;
    // With three items, Up from 0 goes to 2 and Down from 2 goes to 0.
    if (current != wxNOT_FOUND)
        next = up ? (current == 0 ? count - 1 : current - 1) : (current == count - 1 ? 0 : current + 1);
    m_list->SetSelection(next);
}

void CContextCandidate::OnTextCtrlEnter(wxCommandEvent& event)
{
    event.Skip();
    OnListItemActivated();
}

// The whole list is rebuilt in one call while frozen: a keystroke over many
// candidates costs about one fill of the list with the matches.
void CContextCandidate::OnTextUpdated(wxCommandEvent& event)
{
    event.Skip();
    // The table entry takes text events from any child; only the filter's own may rebuild the
    // list.
    if (event.GetEventObject() != m_filter)
        return;
    const wxString filter = m_filter->GetValue();
    wxArrayString matches;
    matches.reserve(m_items.size());
    // The filter "ab" keeps "cab" and drops "Abc"; an empty filter keeps everything.
    for (const wxString& item : m_items)
        if (filter.empty() || item.find(filter) != wxString::npos)
            matches.push_back(item);
    m_list->Freeze();
    // Replacing the items drops the selection, so Enter pressed before a new choice sends an empty
    // text.
    m_list->Set(matches);
    m_list->Thaw();
}

void CContextCandidate::OnListBoxSelected(wxCommandEvent& event)
{
    event.Skip();
}

void CContextCandidate::OnListBoxDblclick(wxCommandEvent& event)
{
    event.Skip();
    OnListItemActivated();
    // Comes after the plugins have run, so typing can go on in the filter even if one of them
    // moved the focus.
    m_filter->SetFocus();
}

// The text is copied before the plugins run: they may clear or refill the list.
void CContextCandidate::OnListItemActivated()
{
    const wxString item = m_list->GetStringSelection();
    CFiredPoint(ExtensionPoints::kContextListItemActivated).Call(item);
}
