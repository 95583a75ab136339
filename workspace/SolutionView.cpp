#include "workspace/SolutionView.h"

#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "panes/ChoiceBook.h"
#include "panes/PaneImage.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"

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
    m_book->AddPage(m_projectView, m_caption, true, page);
    m_filelistView = new CFilelistView(m_book, m_caption, wxID_ANY);
    m_book->AddPage(m_filelistView, m_caption, false, page);
    if (m_book->GetPageCount() > 0)
        m_book->SetSelection(0);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 1);
    sizer->Layout();
}

// The same picture stands for the normal and the disabled tool; the folder
// of these two is spelled with a capital P.
void CSolutionView::CreateToolBar()
{
    m_toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxSize(16, 16), wxTB_FLAT | wxTB_NODIVIDER,
                              wxT("Symbol View Toolbar"));
    const struct
    {
        int id;
        wxString text;
        const wxChar* image;
    } tools[] = {{nTreeView, _("View as tree"), wxT("/rc/image/Pane/application_side_tree.png")},
                 {nListView, _("View as list"), wxT("/rc/image/Pane/application_side_list.png")}};
    for (const auto& tool : tools)
    {
        const wxBitmap bitmap = LoadListImage(tool.image, 16, 16);
        m_toolbar->AddTool(tool.id, tool.text, bitmap, bitmap, wxITEM_RADIO, tool.text, tool.text);
    }
    m_toolbar->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_toolbar->Realize();
    m_toolbar->SetInitialSize();
}

void CSolutionView::ShowFilelist()
{
    m_book->SetSelection(1);
    m_filelistView->SetFocus();
}

void CSolutionView::SelectProjectView()
{
    m_book->SetSelection(0);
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
