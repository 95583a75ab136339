#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxChoice;
class wxStaticText;

// The folding settings page: whether folding is on, the underline of folded
// lines, what folds and the fold margin's marker style. Follows the settings
// page protocol (see CGeneralConfig).
class CFoldingConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CFoldingConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CFoldingConfig() override;

    void Initialize();
    void OnApply();

private:
    void CreateGUI(const wxString& caption);

    wxCheckBox* m_pCheckEnable = nullptr;
    wxCheckBox* m_pCheckUnderline = nullptr;
    wxCheckBox* m_pCheckPreprocessors = nullptr;
    wxCheckBox* m_pCheckCompact = nullptr;
    wxCheckBox* m_pCheckAtElse = nullptr;
    wxStaticText* m_pLabelStyle = nullptr;
    wxChoice* m_pChoiceStyle = nullptr;
};
