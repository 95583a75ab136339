#pragma once

#include <wx/treectrl.h>

// The solution and project tree. For now an empty tree that plugins cannot
// fill yet.
class CProjectView : public wxTreeCtrl
{
public:
    explicit CProjectView(wxWindow* parent);

    bool IsEmpty() const { return GetCount() == 0; }
};
