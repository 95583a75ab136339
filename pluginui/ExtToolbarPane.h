#pragma once

#include <wx/panel.h>

// The narrow pane above the editor notebook that holds the strip of plugin
// toolbars (built into it by CCoreUIFromPlugins::CreateExtToolbars).
class CExtToolbarPane : public wxPanel
{
public:
    CExtToolbarPane(wxWindow* parent, const wxString& name, wxWindowID id);
};
