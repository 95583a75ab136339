#pragma once

#include <string>
#include <wx/listctrl.h>

// The call stack of the debugged program; plugins fill it through the debugger link.
class CCallStackView : public wxListCtrl
{
public:
    explicit CCallStackView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
    // For plugins; adds nothing until the debugger's views are built.
    void Add(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}
};
