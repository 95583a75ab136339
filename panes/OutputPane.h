#pragma once

#include <wx/panel.h>

class wxAuiManager;
class CChoiceBook;
class CPluginsOutput;
class CBuildLogView;
class CSearchResultView;
class CContextView;
class CLazyPage;

// The docked Output pane: a page book with the Plugins Output log, the build
// log, the search results and the context view. The context view shows
// first; the other three are made when first shown or asked for.
class COutputPane : public wxPanel
{
public:
    COutputPane(wxWindow* parent, const wxString& caption, wxAuiManager& manager);

    CChoiceBook* GetNotebook() const { return m_book; }
    CPluginsOutput* GetPluginsOutput();
    CBuildLogView* GetBuildLogView();
    CSearchResultView* GetSearchResultView();
    CContextView* GetContextView() const { return m_context; }

    void SelectPluginsOutput();
    void SelectBuildLogView();
    void SelectSearchResultView();
    void SelectContextView();

private:
    void CreateUI();
    // Puts a page for the view at the index, to be made when first wanted.
    template <class View>
    CLazyPage* InsertLater(size_t index, const wxString& caption, const wxChar* image);

    CChoiceBook* m_book = nullptr;
    CLazyPage* m_searchResult = nullptr;
    CLazyPage* m_pluginsOutput = nullptr;
    CLazyPage* m_buildLog = nullptr;
    CContextView* m_context = nullptr;
    wxAuiManager& m_manager;
    wxString m_caption;
};
