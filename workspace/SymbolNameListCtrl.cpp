/*
 * Filters symbol entries into its own copy and answers the virtual list's requests from that copy.
 * Changes to the source therefore do not show until the next Update.
 */
#include "workspace/SymbolNameListCtrl.h"

#include "platform/LuaText.h"
#include "workspace/ListCtrlOperator.h"

CSymbolNameListCtrl::CSymbolNameListCtrl(wxWindow* parent, std::vector<CSymbolEntry>& source, int id,
                                         const wxPoint& pos, const wxSize& size, long style,
                                         const wxValidator& validator, const wxString& name)
    : wxListCtrl(parent, id, pos, size, style, validator, name), m_source(source)
{
}

void CSymbolNameListCtrl::Update(const wxString& filter)
{
    m_shown.clear();
    for (const CSymbolEntry& entry : m_source)
    {
        if (filter.empty() || entry.name.find(filter) != wxString::npos)
            m_shown.push_back(entry);
    }
    // The count is set before selecting, so that the first row already exists.
    SetItemCount(static_cast<long>(m_shown.size()));
    CListCtrlOperator(this).SelectFirst();
    // Repaints the rows even when the count is unchanged but the names differ.
    Refresh();
}

int CSymbolNameListCtrl::GetSelectedID() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The result -1 can also be the id of a selected entry that was given none; HasSelection tells
    // the two apart.
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size())
        return -1;
    return m_shown[static_cast<size_t>(row)].id;
}

wxString CSymbolNameListCtrl::OnGetItemText(long item, long) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_shown.size())
        return wxString();
    return CLuaText::ForRow(m_shown[static_cast<size_t>(item)].name);
}
