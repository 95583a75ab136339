/*
 * Builds a page with a toolbar above a two-page book and keeps the pressed tool and the visible
 * page in agreement. A click on a tool reaches OnTool, which only has to change the page. A call
 * from other code goes through the two Select methods, which change the page and then press the
 * matching tool. All of them rely on the project tree being page 0 and the file list page 1.
 */
#include "workspace/SolutionView.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/ChoiceBook.h"
#include "panes/PaneImage.h"
#include "workspace/ChoiceToolBar.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"

// The ids are drawn at program start and are not compile-time constants, so OnTool compares them
// with if rather than switch.
const int CSolutionView::nTreeView = wxNewId();
const int CSolutionView::nListView = wxNewId();

wxBEGIN_EVENT_TABLE(CSolutionView, wxPanel)
    EVT_MENU(CSolutionView::nTreeView, CSolutionView::OnTool)
    EVT_MENU(CSolutionView::nListView, CSolutionView::OnTool)
wxEND_EVENT_TABLE()

CSolutionView::CSolutionView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    CreateToolBar();
    sizer->Add(m_toolbar, 0, wxEXPAND | wxALL, 2);

    m_book = new CChoiceBook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString);
    const wxBitmap page = LoadPaneImage(wxT("/rc/image/pane/workspace.png"));
    m_projectView = new CProjectView(m_book, m_caption, wxID_ANY);
    // The order of the two AddPage calls fixes the page numbers used by every SetSelection here.
    m_book->AddPage(m_projectView, m_caption, true, page);
    m_filelistView = new CFilelistView(m_book, m_caption, wxID_ANY);
    m_book->AddPage(m_filelistView, m_caption, false, page);
    if (m_book->GetPageCount() > 0)
        m_book->SetSelection(0);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 1);
    sizer->Layout();
}

// The folder of these two pictures is spelled with a capital P.
void CSolutionView::CreateToolBar()
{
    auto* toolbar = new CChoiceToolBar(this);
    const struct
    {
        int id;
        wxString text;
        const wxChar* image;
    } tools[] = {{nTreeView, _("View as tree"), wxT("/rc/image/Pane/application_side_tree.png")},
                 {nListView, _("View as list"), wxT("/rc/image/Pane/application_side_list.png")}};
    for (const auto& tool : tools)
        toolbar->AddChoice(tool.id, tool.text, LoadListImage(tool.image, 16, 16), tool.text, tool.text);
    toolbar->Finish();
    m_toolbar = toolbar;
}

void CSolutionView::ShowFilelist()
{
    // The page is brought up before the focus is set, since a window on a hidden page cannot
    // usefully take it.
    m_book->SetSelection(1);
    m_filelistView->SetFocus();
}

void CSolutionView::SelectProjectView()
{
    m_book->SetSelection(0);
    // ToggleTool changes the tool's state without sending a menu event, so OnTool does not run and
    // the page is set by hand above.
    m_toolbar->ToggleTool(nTreeView, true);
}

void CSolutionView::SelectFilelistView()
{
    ShowFilelist();
    m_toolbar->ToggleTool(nListView, true);
}

void CSolutionView::OnTool(wxCommandEvent& event)
{
    if (event.GetId() == nTreeView)
        m_book->SetSelection(0);
    else if (event.GetId() == nListView)
        ShowFilelist();
}
