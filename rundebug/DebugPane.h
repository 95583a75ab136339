#pragma once

#include <wx/panel.h>

class wxAuiManager;
class wxNotebook;
class CBreakpointView;
class CCallStackView;
class CVariableView;
class CThreadView;
class CDebugRunLogView;

// The docked Debug pane: breakpoints, call stack, variables, threads and the
// Debug & Run log.
class CDebugPane : public wxPanel
{
public:
    CDebugPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager);

    CBreakpointView* GetBreakpointView() const { return m_breakpoint; }
    CCallStackView* GetCallStackView() const { return m_callStack; }
    CVariableView* GetVariableView() const { return m_variable; }
    CThreadView* GetThreadView() const { return m_thread; }
    CDebugRunLogView* GetDebugRunLogView() const { return m_runLog; }

    void SelectBreakpointView();
    void SelectCallStackView();
    void SelectVariableView();
    void SelectThreadView();
    void SelectDebugRunLogView();

    wxNotebook* GetNotebook() const { return m_notebook; }

private:
    wxNotebook* m_notebook;
    CBreakpointView* m_breakpoint;
    CCallStackView* m_callStack;
    CVariableView* m_variable;
    CThreadView* m_thread;
    CDebugRunLogView* m_runLog;
    wxAuiManager& m_manager;
    wxString m_caption;
};
