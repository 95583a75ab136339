/*
 * Steers a list's selection from key codes; the selected row is asked of the control each time, so
 * no position is kept here that could go stale.
 */
#include "workspace/ListCtrlOperator.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>

long CListCtrlOperator::SelectedRow() const
{
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CListCtrlOperator::Select(long row)
{
    m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CListCtrlOperator::SelectNext()
{
    const long count = m_list->GetItemCount();
    if (count == 0)
        return;
    // With three rows, no selection leads to row 0, row 0 to row 1, and row 2 stays.
    const long selected = SelectedRow();
    if (selected < 0)
        Select(0);
    else if (selected + 1 < count)
        Select(selected + 1);
    else
        Select(selected);
}

void CListCtrlOperator::SelectPrevious()
{
    if (m_list->GetItemCount() == 0)
        return;
    const long selected = SelectedRow();
    // Both -1 (none selected) and 0 lead to row 0; row 3 leads to row 2.
    Select(selected <= 0 ? 0 : selected - 1);
}

void CListCtrlOperator::SelectFirst()
{
    if (m_list->GetItemCount() > 0)
        Select(0);
}

bool CListCtrlOperator::SteerByKey(int keyCode, wxTextCtrl* filter)
{
    switch (keyCode)
    {
    case WXK_UP:
        SelectPrevious();
        return true;
    case WXK_DOWN:
        SelectNext();
        return true;
    case WXK_ESCAPE:
        filter->SetValue(wxEmptyString);
        return true;
    default:
        return false;
    }
}
