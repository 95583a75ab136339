#pragma once

#include <string>
#include <wx/listctrl.h>

// The breakpoints set in the editors; plugins fill it through the debugger link.
class CBreakpointView : public wxListCtrl
{
public:
    explicit CBreakpointView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }

    // For plugins. Until the debugger's views are built these record
    // nothing: the finders answer false.
    void AddBreakpoint(const std::string&, long, long, const std::string&) {}
    bool RemoveBreakpoint(const std::string&, long) { return false; }
    bool DisableBreakpoint(const std::string&, long) { return false; }
    bool EnableBreakpoint(const std::string&, long) { return false; }
    void ClearAllBreakpoints() {}
    void SetProcess(const std::string&) {}
    void ClearProcess() {}
};
