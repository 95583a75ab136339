#pragma once

#include <wx/panel.h>

class wxAuiManager;
class CNotebook;
class CBreakpointView;
class CCallStackView;
class CVariableView;
class CThreadView;
class CDebugRunLogView;

// The docked Debug pane: breakpoints, call stack, variables, threads and the
// Debug & Run log, as pages of a book with the tabs at the bottom. Plugins
// fill the views; the pane only shows them. The pane starts hidden, so its
// book and views are built when it is first shown or a view is first asked
// for, not with the frame.
class CDebugPane : public wxPanel
{
public:
    CDebugPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager);

    CBreakpointView* GetBreakpointView() { return Built().m_breakpoint; }
    CCallStackView* GetCallStackView() { return Built().m_callStack; }
    CVariableView* GetVariableView() { return Built().m_variable; }
    CThreadView* GetThreadView() { return Built().m_thread; }
    CDebugRunLogView* GetDebugRunLogView() { return Built().m_runLog; }

    void SelectBreakpointView();
    void SelectCallStackView();
    void SelectVariableView();
    void SelectThreadView();
    void SelectDebugRunLogView();

    CNotebook* GetNotebook() { return Built().m_notebook; }
    const wxString& GetCaption() const { return m_caption; }

private:
    CDebugPane& Built();
    void OnShow(wxShowEvent& event);
    void CreateUI();
    void SelectPage(wxWindow* view);
    template <class View>
    View* AddView(const wxString& caption, const wxChar* image);

    CNotebook* m_notebook = nullptr;
    CThreadView* m_thread = nullptr;
    CVariableView* m_variable = nullptr;
    CCallStackView* m_callStack = nullptr;
    CBreakpointView* m_breakpoint = nullptr;
    CDebugRunLogView* m_runLog = nullptr;
    wxAuiManager& m_manager;
    wxString m_caption;
};
