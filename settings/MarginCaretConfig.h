#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxColourPickerCtrl;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;

// The margins and caret settings page: caret width, colour and blink period
// and the line-number margin. Follows the settings page protocol (see
// CGeneralConfig).
class CMarginCaretConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CMarginCaretConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CMarginCaretConfig() override;

    void Initialize();
    void OnApply();

private:
    void CreateGUI(const wxString& caption);

    wxStaticText* m_pLabelWidth = nullptr;
    wxSpinCtrl* m_pSpinWidth = nullptr;
    wxStaticText* m_pLabelColour = nullptr;
    wxColourPickerCtrl* m_pPickerColour = nullptr;
    wxStaticText* m_pLabelPeriod = nullptr;
    wxSlider* m_pSliderPeriod = nullptr;
    wxCheckBox* m_pCheckLineNumber = nullptr;
};
