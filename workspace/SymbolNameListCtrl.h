#pragma once

#include <vector>
#include <wx/listctrl.h>

#include "workspace/SymbolEntry.h"

// The Browse Local Symbols dialog's virtual list: shows the names of the
// entries that pass the filter, asked for by row from the shown copy.
class CSymbolNameListCtrl : public wxListCtrl
{
public:
    // `source` is the dialog's and must outlive the list.
    CSymbolNameListCtrl(wxWindow* parent, std::vector<CSymbolEntry>& source, int id,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL,
                        const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = wxListCtrlNameStr);

    // Shows the entries whose name contains the filter (case counts; all of
    // them for an empty filter) and selects the first row.
    void Update(const wxString& filter);
    using wxListCtrl::Update;

    // The id of the entry in the first selected row; callers check that a
    // row is selected.
    int GetSelectedID() const;
    bool HasSelection() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1; }
    size_t GetShownCount() const { return m_shown.size(); }

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    std::vector<CSymbolEntry>& m_source;
    std::vector<CSymbolEntry> m_shown;
};
