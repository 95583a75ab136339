#pragma once

#include <string>
#include <wx/panel.h>

class wxListBox;

// The context page of the Output pane. For now only its candidate list; the
// preview editor that plugins set up comes with it later.
class CContextView : public wxPanel
{
public:
    CContextView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    void Add(const std::string& item);
    void Clear();
    unsigned int GetCount() const;
    // Shows the file at the 1-based line in the preview; nothing until the
    // preview exists.
    void Goto(const std::string&, long) {}

private:
    wxString m_caption;
    wxListBox* m_candidates;
};
