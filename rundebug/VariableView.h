#pragma once

#include <string>
#include <wx/panel.h>

class wxListCtrl;

// The variables of the debugged program, as a debugger plugin reports them.
class CVariableView : public wxPanel
{
public:
    CVariableView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    wxListCtrl* GetList() const { return m_list; }

    void Add(const std::string& variable, const std::string& value, const std::string& type, const std::string& scope);
    void Clear();

private:
    wxListCtrl* m_list;
    wxString m_caption;
};
