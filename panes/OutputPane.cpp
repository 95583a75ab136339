#include "panes/OutputPane.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/BuildLogView.h"
#include "panes/ChoiceBook.h"
#include "panes/ContextView.h"
#include "panes/PaneImage.h"
#include "panes/PluginsOutput.h"
#include "panes/SearchResultView.h"

COutputPane::COutputPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_caption(caption)
{
    CreateUI();
}

void COutputPane::CreateUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_book = new CChoiceBook(this, wxID_ANY);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 1);

    m_pluginsOutput = new CPluginsOutput(m_book, _("Plugins Output"));
    m_book->AddPage(m_pluginsOutput, m_pluginsOutput->GetCaption(), true,
                    LoadPaneImage(wxT("/rc/image/pane/plugins.png")));
    m_buildLog = new CBuildLogView(m_book, _("Build Log"));
    m_book->AddPage(m_buildLog, m_buildLog->GetCaption(), false, LoadPaneImage(wxT("/rc/image/pane/build.png")));
    m_searchResult = new CSearchResultView(m_book, _("Search Result"));
    m_book->AddPage(m_searchResult, m_searchResult->GetCaption(), false,
                    LoadPaneImage(wxT("/rc/image/pane/searchresult.png")));
    m_context = new CContextView(m_book, _("Context"));
    m_book->AddPage(m_context, m_context->GetCaption(), false, LoadPaneImage(wxT("/rc/image/pane/context.png")));

    if (m_book->GetPageCount() > 0)
        m_book->SetSelection(3);
    sizer->Layout();
}

void COutputPane::SelectPluginsOutput()
{
    m_book->SetSelection(0);
}

void COutputPane::SelectBuildLogView()
{
    m_book->SetSelection(1);
}

void COutputPane::SelectSearchResultView()
{
    m_book->SetSelection(2);
}

void COutputPane::SelectContextView()
{
    m_book->SetSelection(3);
}
