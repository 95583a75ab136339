#pragma once

#include <wx/treectrl.h>

// The project view's tree. A click on the selected node starts the toolkit's
// rename timer, which edits whatever node has the focus when it fires: a node
// taken away meanwhile takes its pending rename with it, so neither a gone
// node nor the one selected in its place is edited.
class CProjectTreeCtrl : public wxTreeCtrl
{
public:
    using wxTreeCtrl::wxTreeCtrl;

    void Delete(const wxTreeItemId& item) override;
    void DeleteChildren(const wxTreeItemId& item) override;
    void DeleteAllItems() override;

private:
    bool FocusedWithin(const wxTreeItemId& top) const;
    void DropPendingRename();
};
