#pragma once

#include <vector>
#include <wx/listctrl.h>

#include "workspace/SymbolItem.h"

// The symbol view's virtual list: row i is the i-th entry of the view's
// entries that passes the filter; the control asks for the rows it draws.
// The rows are kept as positions in the view's entries, so filtering copies
// no strings; the view rebuilds them whenever the entries change.
class CSymbolListCtrl : public wxListCtrl
{
public:
    // `source` is the view's and must outlive the list.
    CSymbolListCtrl(wxWindow* parent, std::vector<CSymbolItem>& source, int id,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL,
                    const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);

    // Shows the entries whose name contains the filter (case counts; all of
    // them for an empty filter) and sets the row count.
    void Update(const wxString& filter);
    using wxListCtrl::Update;

    // The entry of a shown row; for a row past the shown ones the first
    // shown entry, and with nothing shown the first entry (an empty one when
    // there are no entries).
    const CSymbolItem& GetVirtualItem(long index) const;
    size_t GetShownCount() const { return m_shown.size(); }
    // The first selected row, -1 when none is.
    long GetSelectedRow() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    // The entry's image; none for a scope outside the image list.
    int OnGetItemImage(long item) const override;

private:
    // The shown entry of a row, or null for a row not shown.
    const CSymbolItem* Shown(long item) const;

    std::vector<CSymbolItem>& m_source;
    std::vector<size_t> m_shown;
};
