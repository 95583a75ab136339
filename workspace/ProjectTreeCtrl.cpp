#include "workspace/ProjectTreeCtrl.h"

#include <wx/timer.h>

void CProjectTreeCtrl::Delete(const wxTreeItemId& item)
{
    if (item.IsOk() && FocusedWithin(item))
        DropPendingRename();
    wxTreeCtrl::Delete(item);
}

void CProjectTreeCtrl::DeleteChildren(const wxTreeItemId& item)
{
    if (item.IsOk() && GetFocusedItem() != item && FocusedWithin(item))
        DropPendingRename();
    wxTreeCtrl::DeleteChildren(item);
}

void CProjectTreeCtrl::DeleteAllItems()
{
    DropPendingRename();
    wxTreeCtrl::DeleteAllItems();
}

// Whether the focused node is the given one or lies below it.
bool CProjectTreeCtrl::FocusedWithin(const wxTreeItemId& top) const
{
    for (wxTreeItemId item = GetFocusedItem(); item.IsOk(); item = GetItemParent(item))
        if (item == top)
            return true;
    return false;
}

// The timer exists from the first click that asked for a rename.
void CProjectTreeCtrl::DropPendingRename()
{
    if (m_renameTimer)
        m_renameTimer->Stop();
}
