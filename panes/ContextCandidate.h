#pragma once

#include <vector>
#include <wx/panel.h>

class wxListBox;
class CTextCtrl;

// The candidate list of the context view: a filter box above a list box.
// Typing filters the list (case-sensitive substring, items in the order they
// were added); Up and Down in the box move the list's selection with
// wrap-around; a double click or Enter hands the selected text to the
// plugins under "quillmere.ui.context.listitem.activated" (method
// "onactivated", "" when nothing is selected).
class CContextCandidate : public wxPanel
{
public:
    CContextCandidate(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    // Appends the text to the list, whatever the filter says (the next change
    // of the filter applies it), and to the items.
    void Add(const wxString& text);
    // Empties the items and the list; the filter text stays.
    void Clear();

    CTextCtrl* GetFilter() const { return m_filter; }
    wxListBox* GetListBox() const { return m_list; }

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTextCtrlEnter(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnListBoxSelected(wxCommandEvent& event);
    void OnListBoxDblclick(wxCommandEvent& event);
    void OnListItemActivated();
    void MoveSelection(bool up);

    CTextCtrl* m_filter;
    wxListBox* m_list;
    // Every text added since the last clear, in order: the unfiltered list.
    std::vector<wxString> m_items;

    wxDECLARE_EVENT_TABLE();
};
