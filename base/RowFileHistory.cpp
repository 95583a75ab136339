/*
 * Lets wxFileHistory make each change to the list or its menus first, then goes over the attached
 * menus and replaces the labels it wrote. The order matters, because the base class writes the raw
 * path.
 */
#include "base/RowFileHistory.h"

#include <wx/menu.h>

#include "platform/LuaText.h"

void CRowFileHistory::AddFileToHistory(const wxString& file)
{
    wxFileHistory::AddFileToHistory(file);
    ShowAsRows();
}

void CRowFileHistory::RemoveFileFromHistory(size_t i)
{
    wxFileHistory::RemoveFileFromHistory(i);
    ShowAsRows();
}

// Load ends here too.
void CRowFileHistory::AddFilesToMenu()
{
    wxFileHistory::AddFilesToMenu();
    ShowAsRows();
}

void CRowFileHistory::AddFilesToMenu(wxMenu* menu)
{
    wxFileHistory::AddFilesToMenu(menu);
    ShowAsRows();
}

void CRowFileHistory::ShowAsRows()
{
    for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext())
    {
        const wxMenu* menu = static_cast<const wxMenu*>(node->GetData());
        for (size_t i = 0; i < GetCount(); ++i)
        {
            // Entry i has the id GetBaseId() + i: with a base of 5051, the third entry is 5053. A
            // menu without that item is skipped.
            wxMenuItem* item = menu->FindItem(GetBaseId() + static_cast<int>(i));
            if (!item)
                continue;
            const wxString label = item->GetItemLabel();
            const wxString shown = CLuaText::ForLabel(label);
            // A label that needs no change is not set again.
            if (shown != label)
                item->SetItemLabel(shown);
        }
    }
}
