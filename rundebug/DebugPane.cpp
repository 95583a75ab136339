/*
 * The pane builds its contents late: Built creates the book and its five views once, on the first
 * show or the first request for a view. The getters and the Select methods go through Built, so
 * callers need not care whether the pane has been shown. The window tree owns the book and the
 * views; the pane keeps plain pointers to them.
 */
#include "rundebug/DebugPane.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/Notebook.h"
#include "panes/PaneImage.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"

namespace
{
// The book's style: tabs at the bottom.
constexpr long kTabsAtBottom = kBookBottom;
}

CDebugPane::CDebugPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_caption(caption)
{
    Bind(wxEVT_SHOW, &CDebugPane::OnShow, this);
}

CDebugPane& CDebugPane::Built()
{
    // The book pointer doubles as the built flag, so CreateUI runs once.
    if (!m_notebook)
        CreateUI();
    return *this;
}

void CDebugPane::OnShow(wxShowEvent& event)
{
    // Hide events build nothing, and Skip lets other handlers see the event too.
    if (event.IsShown())
        Built();
    event.Skip();
}

template <class View>
View* CDebugPane::AddView(const wxString& caption, const wxChar* image)
{
    // The view must be a child of the book before it becomes a page. It is added unselected;
    // CreateUI picks the first page once all are in.
    auto* view = new View(m_notebook, caption, wxID_ANY);
    m_notebook->AddPage(view, view->GetCaption(), view->GetCaption(), LoadPaneImage(image), false);
    return view;
}

void CDebugPane::CreateUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_notebook = new CNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kTabsAtBottom);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 1);

    // The order of these calls sets the initial tab order, from Breakpoints at index 0 to Debug &
    // Run at index 4.
    m_breakpoint = AddView<CBreakpointView>(_("Breakpoints"), wxT("/rc/image/pane/breakpoint.png"));
    m_callStack = AddView<CCallStackView>(_("Call Stack"), wxT("/rc/image/pane/callstack.png"));
    m_variable = AddView<CVariableView>(_("Variable"), wxT("/rc/image/pane/variable.png"));
    m_thread = AddView<CThreadView>(_("Thread"), wxT("/rc/image/pane/thread.png"));
    m_runLog = AddView<CDebugRunLogView>(_("Debug & Run"), wxT("/rc/image/pane/debugrun.png"));

    if (m_notebook->GetPageCount() > 0)
        m_notebook->SetSelection(0, true);
    // The pane may already have its size by now, so the new sizer is applied here without waiting
    // for a size event.
    Layout();
}

// The tabs can be dragged into another order: a page is found by its view,
// wherever its tab now is.
void CDebugPane::SelectPage(wxWindow* view)
{
    Built();
    const int page = m_notebook->GetPageIndex(view);
    // A negative index means the view is not in the book, and the selection stays as it is.
    if (page >= 0)
        m_notebook->SetSelection(static_cast<size_t>(page), true);
}

void CDebugPane::SelectBreakpointView()
{
    SelectPage(GetBreakpointView());
}

void CDebugPane::SelectCallStackView()
{
    SelectPage(GetCallStackView());
}

void CDebugPane::SelectVariableView()
{
    SelectPage(GetVariableView());
}

void CDebugPane::SelectThreadView()
{
    SelectPage(GetThreadView());
}

void CDebugPane::SelectDebugRunLogView()
{
    SelectPage(GetDebugRunLogView());
}
