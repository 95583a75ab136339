#pragma once

#include <wx/panel.h>

class wxAuiManager;
class CChoiceBook;
class CPluginsOutput;
class CBuildLogView;
class CSearchResultView;
class CContextView;

// The docked Output pane: a page book with the Plugins Output log, the build
// log, the search results and the context view.
class COutputPane : public wxPanel
{
public:
    COutputPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager);

    CChoiceBook* GetNotebook() const { return m_book; }
    CPluginsOutput* GetPluginsOutput() const { return m_pluginsOutput; }
    CBuildLogView* GetBuildLogView() const { return m_buildLog; }
    CSearchResultView* GetSearchResultView() const { return m_searchResult; }
    CContextView* GetContextView() const { return m_context; }

    void SelectPluginsOutput();
    void SelectBuildLogView();
    void SelectSearchResultView();
    void SelectContextView();

private:
    void CreateUI();

    CChoiceBook* m_book = nullptr;
    CSearchResultView* m_searchResult = nullptr;
    CPluginsOutput* m_pluginsOutput = nullptr;
    CBuildLogView* m_buildLog = nullptr;
    CContextView* m_context = nullptr;
    wxAuiManager& m_manager;
    wxString m_caption;
};
