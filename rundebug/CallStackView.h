#pragma once

#include <string>
#include <wx/panel.h>

class wxListCtrl;

// The call stack of the debugged program, as a debugger plugin reports it.
class CCallStackView : public wxPanel
{
public:
    CCallStackView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    wxListCtrl* GetList() const { return m_list; }

    // The file (fourth) goes under "File", the last column, and the line
    // (fifth) under "Line".
    void Add(const std::string& nr, const std::string& address, const std::string& function, const std::string& file,
             const std::string& line);
    void Clear();

private:
    wxListCtrl* m_list;
    wxString m_caption;
};
