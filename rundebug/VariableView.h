#pragma once

#include <wx/listctrl.h>

// The variables of the debugged program; plugins fill it through the debugger link.
class CVariableView : public wxListCtrl
{
public:
    explicit CVariableView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
