#pragma once

#include <string>
#include <wx/listctrl.h>

// The search result page of the Output pane: rows of path and line.
class CSearchResultView : public wxListCtrl
{
public:
    CSearchResultView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    void AppendLog(const std::string& path, const std::string& line);
    void ClearLog();

private:
    wxString m_caption;
};
