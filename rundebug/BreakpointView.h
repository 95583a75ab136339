#pragma once

#include <wx/listctrl.h>

// The breakpoints set in the editors; plugins fill it through the debugger link.
class CBreakpointView : public wxListCtrl
{
public:
    explicit CBreakpointView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
