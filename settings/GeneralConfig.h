#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxCommandEvent;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;

// The first settings page: selection, scroll bars, tabs and indentation,
// guides and wrapping. It only reads and writes the settings store; plugins
// read these keys when they set editors up, which the dialog has them do
// again after Apply.
//
// Settings pages share one protocol rather than a base class: built with
// (parent, caption, id) as a panel named after the caption, `Initialize`
// loads the controls and sets `m_bInitialized` last, `OnApply` writes them
// back (saving the store is the dialog's business).
class CGeneralConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CGeneralConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CGeneralConfig() override;

    void Initialize();
    void OnApply();

private:
    void CreateGUI(const wxString& caption);
    void UpdateEnabledStates();
    void OnCheckSelFore(wxCommandEvent& event);
    void OnCheckSelBack(wxCommandEvent& event);
    void OnCheckHSBTracking(wxCommandEvent& event);

    wxCheckBox* m_pCheckSelFore = nullptr;
    wxColourPickerCtrl* m_pSelFore = nullptr;
    wxCheckBox* m_pCheckSelBack = nullptr;
    wxColourPickerCtrl* m_pSelBack = nullptr;
    wxStaticText* m_pLabelAlpha = nullptr;
    wxSlider* m_pSliderAlpha = nullptr;
    wxCheckBox* m_pCheckEOLFilled = nullptr;
    wxCheckBox* m_pCheckHScrollbar = nullptr;
    wxStaticText* m_pLabelHSBWidth = nullptr;
    wxSlider* m_pSliderHSBWidth = nullptr;
    wxCheckBox* m_pCheckHSBTracking = nullptr;
    wxCheckBox* m_pCheckVScrollbar = nullptr;
    wxCheckBox* m_pCheckEndAtLastLine = nullptr;
    wxCheckBox* m_pCheckUseTab = nullptr;
    wxCheckBox* m_pCheckTabIndent = nullptr;
    wxCheckBox* m_pCheckBackspaceUnindent = nullptr;
    wxStaticText* m_pLabelTabWidth = nullptr;
    wxSpinCtrl* m_pSpinTabWidth = nullptr;
    wxStaticText* m_pLabelIndentWidth = nullptr;
    wxSpinCtrl* m_pSpinIndentWidth = nullptr;
    wxCheckBox* m_pCheckIndentGuides = nullptr;
    wxCheckBox* m_pCheckHighlightGuides = nullptr;
    wxStaticText* m_pLabelWrapMode = nullptr;
    wxChoice* m_pChoiceWrapMode = nullptr;
    wxStaticText* m_pLabelFlagLocation = nullptr;
    wxChoice* m_pChoiceFlagLocation = nullptr;
    wxStaticText* m_pLabelFlags = nullptr;
    wxChoice* m_pChoiceFlags = nullptr;
    wxStaticText* m_pLabelStartIndent = nullptr;
    wxSpinCtrl* m_pSpinStartIndent = nullptr;
};
