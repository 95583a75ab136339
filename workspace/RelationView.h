#pragma once

#include <string>
#include <wx/panel.h>

// The relation view: callers, callees and symbol uses that plugins find. The
// Workspace pane does not create it yet; plugins see it through the pane
// accessor once it does.
class CRelationView : public wxPanel
{
public:
    explicit CRelationView(wxWindow* parent) : wxPanel(parent) {}

    // Until the view is built these show nothing; the query option is
    // "symbol" (0).
    void Clear() {}
    void Add(const std::string&, const std::string&, const std::string&, int, const std::string&) {}
    void Display(const std::string&) {}
    int GetOption() const { return 0; }
};
