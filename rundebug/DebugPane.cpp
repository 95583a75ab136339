#include "rundebug/DebugPane.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"

CDebugPane::CDebugPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_breakpoint = new CBreakpointView(m_notebook);
    m_callStack = new CCallStackView(m_notebook);
    m_variable = new CVariableView(m_notebook);
    m_thread = new CThreadView(m_notebook);
    m_runLog = new CDebugRunLogView(m_notebook);
    m_notebook->AddPage(m_breakpoint, _("Breakpoints"), true);
    m_notebook->AddPage(m_callStack, _("Call Stack"));
    m_notebook->AddPage(m_variable, _("Variables"));
    m_notebook->AddPage(m_thread, _("Threads"));
    m_notebook->AddPage(m_runLog, _("Debug & Run"));
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
}

void CDebugPane::SelectBreakpointView()
{
    m_notebook->SetSelection(0);
}

void CDebugPane::SelectCallStackView()
{
    m_notebook->SetSelection(1);
}

void CDebugPane::SelectVariableView()
{
    m_notebook->SetSelection(2);
}

void CDebugPane::SelectThreadView()
{
    m_notebook->SetSelection(3);
}

void CDebugPane::SelectDebugRunLogView()
{
    m_notebook->SetSelection(4);
}
