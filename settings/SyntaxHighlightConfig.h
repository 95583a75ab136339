#pragma once

#include <wx/panel.h>

#include "settings/SchemeModel.h"

class CEditorManager;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxCommandEvent;
class wxFontPickerCtrl;
class wxFontPickerEvent;
class wxTextCtrl;

// The syntax highlight page: the colour schemes of the user's scheme folder,
// each language's styles and file extensions, the scheme the editors use
// ("config/scheme"), and importing and exporting schemes. The page colours
// no editor itself: plugins read the key and the scheme files when they set
// editors up, which "Use this scheme" and the dialog's Apply have them do
// again.
//
// Every selection reads the scheme file again; edits are kept as pending
// edits (see CSchemeModel) and written when the dialog applies. Showing a
// style never records an edit: only the user's changes of the font, the
// colours, the style boxes and the extension do. Follows the settings page
// protocol (see CGeneralConfig).
class CSyntaxHighlightConfig : public wxPanel
{
public:
    bool m_bInitialized;

    // The editors' views take the stored scheme again after a save.
    CSyntaxHighlightConfig(wxWindow* parent, CEditorManager* editors, const wxString& caption, int id = wxID_ANY);
    ~CSyntaxHighlightConfig() override;

    void Initialize();
    void OnApply();

private:
    void CreateGUI(const wxString& caption);
    void ConnectEvents();

    void OnSchemeSelected(wxCommandEvent& event);
    void OnLanguageSelected(wxCommandEvent& event);
    void OnStyleSelected(wxCommandEvent& event);
    void ShowScheme();
    void ShowLanguage();
    void DisplayLanguageSettings(const wxString& language);
    void DisplayGlobalStyles();
    void DisplayStyleSettings();
    bool IsGlobalSelected() const;

    void UpdateModifiedItem();
    void OnFontNameChanged(wxFontPickerEvent& event);
    void OnColorChanged(wxColourPickerEvent& event);
    void OnFontStyleChanged(wxCommandEvent& event);
    void OnFilterTextChanged(wxCommandEvent& event);

    void OnUseScheme(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);

    CEditorManager* m_editors;
    wxChoice* m_pScheme = nullptr;
    wxChoice* m_pLanguage = nullptr;
    wxChoice* m_pStyle = nullptr;
    wxFontPickerCtrl* m_pFont = nullptr;
    wxColourPickerCtrl* m_pForeground = nullptr;
    wxColourPickerCtrl* m_pBackground = nullptr;
    wxCheckBox* m_pBold = nullptr;
    wxCheckBox* m_pItalic = nullptr;
    wxCheckBox* m_pUnderline = nullptr;
    wxTextCtrl* m_pExtension = nullptr;

    CSchemeModel m_model;
    // The style as shown: a font the user did not touch is written back as
    // the file holds it (a style without a size keeps having none).
    CSyntaxHighlightItem m_shown;
    bool m_bFontChosen = false;
};
