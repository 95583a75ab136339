#pragma once

#include <string>
#include <wx/listctrl.h>

// The threads of the debugged program; plugins fill it through the debugger link.
class CThreadView : public wxListCtrl
{
public:
    explicit CThreadView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
    // For plugins; adds nothing until the debugger's views are built.
    void Add(const std::string&, const std::string&, const std::string&) {}
};
