#pragma once

#include <wx/listctrl.h>

// The call stack of the debugged program; plugins fill it through the debugger link.
class CCallStackView : public wxListCtrl
{
public:
    explicit CCallStackView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
