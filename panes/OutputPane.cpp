/*
 * Builds a panel around one page book and hands out its views. The context view is a real page
 * from the start; the other three go in as lazy pages, each holding a factory that makes its view
 * when the page is first shown or its getter is called. The Select methods address pages by fixed
 * positions, which CreateUI settles.
 */
#include "panes/OutputPane.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/BuildLogView.h"
#include "panes/ChoiceBook.h"
#include "panes/ContextView.h"
#include "panes/LazyPage.h"
#include "panes/PaneImage.h"
#include "panes/PluginsOutput.h"
#include "panes/SearchResultView.h"

COutputPane::COutputPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_caption(caption)
{
    CreateUI();
}

template <class View>
CLazyPage* COutputPane::InsertLater(size_t index, const wxString& caption, const wxChar* image)
{
    // The caption is captured by value, because the factory can run long after CreateUI's
    // temporary string is gone.
    auto* page = new CLazyPage(m_book, [caption](wxWindow* parent) { return new View(parent, caption); });
    m_book->InsertPage(index, page, caption, false, LoadPaneImage(image));
    return page;
}

// A book selects the first page it is given: the context view goes in first,
// selected, and the others are put before it, so that none is made for the
// moment it would be selected.
void COutputPane::CreateUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_book = new CChoiceBook(this, wxID_ANY);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 1);

    m_context = new CContextView(m_book, _("Context"));
    m_book->AddPage(m_context, m_context->GetCaption(), true, LoadPaneImage(wxT("/rc/image/pane/context.png")));
    // Each insertion pushes the context view back by one, from 0 to 3, and leaves the order the
    // Select methods count on: plugins 0, build 1, search 2, context 3.
    m_pluginsOutput = InsertLater<CPluginsOutput>(0, _("Plugins Output"), wxT("/rc/image/pane/plugins.png"));
    m_buildLog = InsertLater<CBuildLogView>(1, _("Build Log"), wxT("/rc/image/pane/build.png"));
    m_searchResult = InsertLater<CSearchResultView>(2, _("Search Result"), wxT("/rc/image/pane/searchresult.png"));
    sizer->Layout();
}

CPluginsOutput* COutputPane::GetPluginsOutput()
{
    return m_pluginsOutput->ViewAs<CPluginsOutput>();
}

CBuildLogView* COutputPane::GetBuildLogView()
{
    return m_buildLog->ViewAs<CBuildLogView>();
}

CSearchResultView* COutputPane::GetSearchResultView()
{
    return m_searchResult->ViewAs<CSearchResultView>();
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
