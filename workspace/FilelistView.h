#pragma once

#include <wx/listctrl.h>

// The quick file list of the solution page.
class CFilelistView : public wxListCtrl
{
public:
    explicit CFilelistView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
