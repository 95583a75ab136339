#pragma once

#include <wx/listctrl.h>

// The properties of the selected item; plugins fill it.
class CPropertyView : public wxListCtrl
{
public:
    explicit CPropertyView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
