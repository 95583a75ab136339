#pragma once

#include <string>
#include <wx/listctrl.h>

// The quick file list of the solution page.
class CFilelistView : public wxListCtrl
{
public:
    CFilelistView(wxWindow* parent, const wxString& caption, wxWindowID id);
    const wxString& GetCaption() const { return m_caption; }
    void Clear() { DeleteAllItems(); }

    // For plugins; the list keeps nothing until it is built.
    void Add(const std::string&, const std::string&) {}
    void Remove(const std::string&, const std::string&) {}
    // Refilters and refreshes the list: for now only the refresh.
    void Update() override { wxListCtrl::Update(); }

private:
    wxString m_caption;
};
