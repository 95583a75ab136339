#pragma once

#include <string>
#include <wx/panel.h>

class wxListCtrl;

// The threads of the debugged program, as a debugger plugin reports them.
class CThreadView : public wxPanel
{
public:
    CThreadView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    wxListCtrl* GetList() const { return m_list; }

    void Add(const std::string& active, const std::string& number, const std::string& information);
    void Clear();

private:
    wxListCtrl* m_list;
    wxString m_caption;
};
