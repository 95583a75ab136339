#pragma once

#include <string>
#include <utility>
#include <vector>
#include <wx/panel.h>

class wxListCtrl;
class wxListEvent;

// The Search Result page of the Output pane: rows of a path and a line text
// that plugins fill (the hits of a search in files, say). Activating a row
// hands its two texts, as the plugin gave them, to the plugins under
// "quillmere.ui.searchresult.view.item.activated"; the view never reads them.
class CSearchResultView : public wxPanel
{
public:
    CSearchResultView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);
    ~CSearchResultView() override;

    const wxString& GetCaption() const { return m_caption; }
    wxListCtrl* GetListCtrl() const { return m_list; }

    // Appends a row; both texts are in the local code page.
    void AppendLog(const std::string& path, const std::string& line);
    void ClearLog();

private:
    void OnItemActivated(wxListEvent& event);

    wxListCtrl* m_list;
    wxString m_caption;
    // Each row's texts as the plugin gave them, in row order (rows are only
    // appended or all cleared), so activation hands back the very bytes.
    std::vector<std::pair<std::string, std::string>> m_rows;
};
