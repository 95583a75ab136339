#pragma once

#include <wx/panel.h>

class wxStaticText;

// The syntax highlight settings page. For now it only shows the colour
// scheme the editors use ("config/scheme"); choosing and editing schemes
// come later. Follows the settings page protocol (see CGeneralConfig).
class CSyntaxHighlightConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CSyntaxHighlightConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CSyntaxHighlightConfig() override;

    void Initialize();
    // Nothing to write yet: the scheme is only changed by choosing one.
    void OnApply();

private:
    void CreateGUI(const wxString& caption);

    wxStaticText* m_pScheme = nullptr;
};
