#pragma once

#include <wx/listctrl.h>

// The threads of the debugged program; plugins fill it through the debugger link.
class CThreadView : public wxListCtrl
{
public:
    explicit CThreadView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
