/*
 * Lets the user pick a colour scheme and edit the fonts, colours and file extensions in it.
 * Selection runs downwards: a scheme fills the language list, a language fills the style list, and
 * a style fills the controls, with each step calling the next itself. Edits run the other way: a
 * change event makes UpdateModifiedItem gather the controls into one item and record it in
 * m_model, which OnApply then tells to apply. Using, importing or exporting a scheme acts at once
 * and does not wait for OnApply.
 */
#include "settings/SyntaxHighlightConfig.h"

#include <cstdint>
#include <exception>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/filedlg.h>
#include <wx/fontpicker.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/EditorManager.h"
#include "settings/PageSettings.h"
#include "base/ConfigManager.h"
#include "base/FileChooser.h"
#include "base/MessageBox.h"
#include "base/RapidXMLWrapper.h"

namespace
{
// A function and not a constant, so that the text is translated at the time of the call and not
// during static initialisation, before a locale can be set up.
wxString SchemeFilter()
{
    return _("Quillmere Scheme Files(*.qmscheme)|*.qmscheme");
}

wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
}

wxButton* Button(wxWindow* parent, const wxString& text, const wxString& tip)
{
    auto* button = new wxButton(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                wxT("button"));
    button->SetToolTip(tip);
    return button;
}

// Wide enough for the usual names: the lists are filled after they are laid out.
wxChoice* List(wxWindow* parent)
{
    return new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(170, -1), 0, nullptr, 0, wxDefaultValidator,
                        wxT("choice"));
}

wxColourPickerCtrl* ColourPicker(wxWindow* parent, const wxString& tip)
{
    auto* picker = new wxColourPickerCtrl(parent, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                          wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_LABEL, wxDefaultValidator,
                                          wxT("colourpicker"));
    picker->SetToolTip(tip);
    return picker;
}

wxCheckBox* Check(wxWindow* parent, const wxString& text)
{
    return new wxCheckBox(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          wxT("check"));
}

// A choice entry carries its style id in the client data pointer itself. Nothing is allocated, so
// nothing has to be freed when the list is cleared, and the pointer must never be dereferenced.
// Going through intptr_t keeps the integer and pointer widths matched; StyleNumber is the exact
// reverse.
void* StyleData(int id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

int StyleNumber(void* data)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

// A style without a size of its own shows the toolkit's size: the font
// must never be handed -1, which the toolkit warns about.
wxFont StyleFont(const CSyntaxHighlightItem& values)
{
    const int size = values.fontSize > 0 ? values.fontSize : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    // Weight and slant stay normal here whatever the style says: bold, italic and underline have
    // their own check boxes, and UpdateModifiedItem takes only the face name and the point size
    // from the picker.
    return wxFont(size, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, values.fontName);
}
}

// The base is default-constructed, so Create must come before CreateGUI, which needs a real window
// as parent. The lists stay empty until Initialize fills them.
CSyntaxHighlightConfig::CSyntaxHighlightConfig(wxWindow* parent, CEditorManager* editors, const wxString& caption,
                                               int id)
    : m_editors(editors)
{
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CSyntaxHighlightConfig::~CSyntaxHighlightConfig() = default;

void CSyntaxHighlightConfig::CreateGUI(const wxString& caption)
{
    auto* outer = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    // Controls inside a static box are made children of the box itself, not of the panel; the same
    // holds for the two nested boxes below.
    wxWindow* box = outer->GetStaticBox();
    auto* rows = new wxBoxSizer(wxVERTICAL);
    outer->Add(rows, 1, wxEXPAND);

    auto* schemeRow = new wxBoxSizer(wxHORIZONTAL);
    schemeRow->Add(Label(box, _("Scheme:")), 0, wxALIGN_CENTER_VERTICAL);
    m_pScheme = List(box);
    schemeRow->Add(m_pScheme, 0, wxALL, 5);
    wxButton* use = Button(box, _("Use this scheme"), _("Use current scheme for source code editor"));
    schemeRow->Add(use, 0, wxALL, 5);
    rows->Add(schemeRow, 0, wxALL, 5);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(Label(box, _("Language:")), 0, wxALIGN_CENTER_VERTICAL);
    m_pLanguage = List(box);
    languageRow->Add(m_pLanguage, 0, wxALL, 5);
    languageRow->Add(Label(box, _("Style:")), 0, wxALIGN_CENTER_VERTICAL);
    m_pStyle = List(box);
    languageRow->Add(m_pStyle, 0, wxALL, 5);
    rows->Add(languageRow, 0, wxALL, 5);

    auto* lookRow = new wxBoxSizer(wxHORIZONTAL);
    auto* fontBox = new wxStaticBoxSizer(wxVERTICAL, box, _("Font/Color"));
    wxWindow* fontParent = fontBox->GetStaticBox();
    // Two columns, so the order of the Add calls sets the layout: label, control, label, control,
    // giving three rows. The second column takes the spare width.
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    grid->AddGrowableCol(1);
    // Starts without a font; DisplayStyleSettings sets one when it shows a style.
    m_pFont = new wxFontPickerCtrl(fontParent, wxID_ANY, wxNullFont, wxDefaultPosition, wxDefaultSize,
                                   wxFNTP_USEFONT_FOR_LABEL | wxFNTP_FONTDESC_AS_LABEL, wxDefaultValidator,
                                   wxT("fontpicker"));
    m_pFont->SetToolTip(_("Select a font to be used with the selected style"));
    m_pForeground = ColourPicker(fontParent, _("Select the foreground colour for the selected style"));
    m_pBackground = ColourPicker(fontParent, _("Select the background colour for the selected style"));
    grid->Add(Label(fontParent, _("Font:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pFont, 0, wxEXPAND);
    grid->Add(Label(fontParent, _("Foreground Color:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pForeground, 0, wxEXPAND);
    grid->Add(Label(fontParent, _("Background Color:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pBackground, 0, wxEXPAND);
    fontBox->Add(grid, 1, wxEXPAND);
    lookRow->Add(fontBox, 1, wxALL | wxEXPAND, 5);

    auto* styleBox = new wxStaticBoxSizer(wxVERTICAL, box, _("Font Style"));
    m_pBold = Check(styleBox->GetStaticBox(), _("&Bold"));
    m_pItalic = Check(styleBox->GetStaticBox(), _("&Italic"));
    m_pUnderline = Check(styleBox->GetStaticBox(), _("&Underline"));
    for (wxCheckBox* check : {m_pBold, m_pItalic, m_pUnderline})
        styleBox->Add(check, 0, wxALL, 3);
    lookRow->Add(styleBox, 0, wxALL | wxEXPAND, 5);
    rows->Add(lookRow, 0, wxALL | wxEXPAND, 5);

    auto* extensionRow = new wxBoxSizer(wxHORIZONTAL);
    extensionRow->Add(Label(box, _("File Extension:")), 0, wxALIGN_CENTER_VERTICAL);
    m_pExtension = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("text"));
    extensionRow->Add(m_pExtension, 1, wxEXPAND);
    rows->Add(extensionRow, 0, wxALL | wxEXPAND, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    wxButton* import = Button(box, _("Import Scheme..."), _("Import a new scheme from file"));
    wxButton* exportButton = Button(box, _("Export Scheme..."), _("Export current scheme to file"));
    buttonRow->Add(import, 0, wxALL, 5);
    buttonRow->Add(exportButton, 0, wxALL, 5);
    rows->Add(buttonRow, 0, wxALL | wxALIGN_RIGHT, 5);

    SetSizer(outer);
    Layout();

    // Events are connected last, when the controls that the handlers read all exist. These three
    // buttons are needed nowhere else, so they have no member.
    use->Bind(wxEVT_BUTTON, &CSyntaxHighlightConfig::OnUseScheme, this);
    import->Bind(wxEVT_BUTTON, &CSyntaxHighlightConfig::OnImport, this);
    exportButton->Bind(wxEVT_BUTTON, &CSyntaxHighlightConfig::OnExport, this);
    ConnectEvents();
}

void CSyntaxHighlightConfig::ConnectEvents()
{
    m_pScheme->Bind(wxEVT_CHOICE, &CSyntaxHighlightConfig::OnSchemeSelected, this);
    m_pLanguage->Bind(wxEVT_CHOICE, &CSyntaxHighlightConfig::OnLanguageSelected, this);
    m_pStyle->Bind(wxEVT_CHOICE, &CSyntaxHighlightConfig::OnStyleSelected, this);
    m_pFont->Bind(wxEVT_FONTPICKER_CHANGED, &CSyntaxHighlightConfig::OnFontNameChanged, this);
    m_pForeground->Bind(wxEVT_COLOURPICKER_CHANGED, &CSyntaxHighlightConfig::OnColorChanged, this);
    // Both pickers share one handler, as do the three check boxes: UpdateModifiedItem reads all
    // the controls anyway, so it does not matter which one changed.
    m_pBackground->Bind(wxEVT_COLOURPICKER_CHANGED, &CSyntaxHighlightConfig::OnColorChanged, this);
    for (wxCheckBox* check : {m_pBold, m_pItalic, m_pUnderline})
        check->Bind(wxEVT_CHECKBOX, &CSyntaxHighlightConfig::OnFontStyleChanged, this);
    m_pExtension->Bind(wxEVT_TEXT, &CSyntaxHighlightConfig::OnFilterTextChanged, this);
}

void CSyntaxHighlightConfig::Initialize()
{
    const std::vector<wxString> schemes = CSchemeModel::List();
    // Emptied first, so that a repeated call does not list the schemes twice.
    m_pScheme->Clear();
    for (const wxString& scheme : schemes)
        m_pScheme->Append(scheme);
    const wxString stored = RapidXMLWrapper::widen(CPageSettings::GetString("config/scheme", std::string()));
    const int match = CSchemeModel::Match(schemes, stored);
    // Without a match no scheme is selected and the other lists stay as they are;
    // UpdateModifiedItem then records nothing until the user picks a scheme. SetSelection sends no
    // event, so ShowScheme is called directly.
    if (match >= 0)
    {
        m_pScheme->SetSelection(match);
        ShowScheme();
    }
    m_bInitialized = true;
}

void CSyntaxHighlightConfig::OnApply()
{
    m_model.Apply();
}

void CSyntaxHighlightConfig::OnSchemeSelected(wxCommandEvent& /*event*/)
{
    ShowScheme();
}

// Rebuilds the language list for the selected scheme and shows its first entry. If the model does
// not report the scheme as loaded, or cannot give its languages, the method returns before
// clearing anything, so the lists keep their former content.
void CSyntaxHighlightConfig::ShowScheme()
{
    if (m_model.Load(m_pScheme->GetStringSelection()) != CSchemeModel::ELoad::Loaded)
        return;
    std::vector<wxString> languages;
    if (!m_model.Languages(languages))
        return;
    m_pLanguage->Clear();
    // Must be appended first, because IsGlobalSelected goes by position 0.
    m_pLanguage->Append(_("Global Styles"));
    for (const wxString& language : languages)
        m_pLanguage->Append(language);
    // With no languages the single entry stays unselected, and UpdateModifiedItem ignores changes
    // while that is so.
    if (languages.empty())
        return;
    m_pLanguage->SetSelection(0);
    ShowLanguage();
}

void CSyntaxHighlightConfig::OnLanguageSelected(wxCommandEvent& /*event*/)
{
    if (m_model.Load(m_pScheme->GetStringSelection()) == CSchemeModel::ELoad::Loaded)
        ShowLanguage();
}

// The first entry is always "Global Styles": the position tells it from a
// language of the same name.
bool CSyntaxHighlightConfig::IsGlobalSelected() const
{
    return m_pLanguage->GetSelection() == 0;
}

void CSyntaxHighlightConfig::ShowLanguage()
{
    // Without this test a missing selection (-1) would count as not global and be looked up as a
    // language with an empty name.
    if (m_pLanguage->GetSelection() == wxNOT_FOUND)
        return;
    if (IsGlobalSelected())
        DisplayGlobalStyles();
    else
        DisplayLanguageSettings(m_pLanguage->GetStringSelection());
}

void CSyntaxHighlightConfig::DisplayLanguageSettings(const wxString& language)
{
    // Undoes the Disable of DisplayGlobalStyles.
    m_pExtension->Enable();
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT. With SetValue, merely showing a language
    // would run OnFilterTextChanged and record an edit, at a moment when the style list still
    // belongs to the previous selection.
    m_pExtension->ChangeValue(m_model.Extension(language));
    m_pStyle->Clear();
    for (const CSchemeModel::SStyleEntry& style : m_model.Styles(language, false))
        m_pStyle->Append(style.name, StyleData(style.id));
    // Selecting the entry sends no event either, hence the direct call of DisplayStyleSettings
    // below.
    if (!m_pStyle->IsEmpty())
        m_pStyle->SetSelection(0);
    DisplayStyleSettings();
}

// Global styles have no file extensions: the field keeps its text but takes
// no edits while they are shown.
void CSyntaxHighlightConfig::DisplayGlobalStyles()
{
    m_pExtension->Disable();
    m_pStyle->Clear();
    // The flag asks for the global styles, so no language name is passed.
    for (const CSchemeModel::SStyleEntry& style : m_model.Styles(wxEmptyString, true))
        m_pStyle->Append(style.name, StyleData(style.id));
    if (!m_pStyle->IsEmpty())
        m_pStyle->SetSelection(0);
    DisplayStyleSettings();
}

void CSyntaxHighlightConfig::OnStyleSelected(wxCommandEvent& /*event*/)
{
    if (m_model.Load(m_pScheme->GetStringSelection()) == CSchemeModel::ELoad::Loaded)
        DisplayStyleSettings();
}

// Shows the selected style's values without recording an edit: none of the
// setters below sends a change event.
void CSyntaxHighlightConfig::DisplayStyleSettings()
{
    const int selected = m_pStyle->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    CSyntaxHighlightItem values;
    const int id = StyleNumber(m_pStyle->GetClientData(static_cast<unsigned>(selected)));
    if (!m_model.Values(m_pLanguage->GetStringSelection(), IsGlobalSelected(), id, values))
        return;
    m_pFont->SetSelectedFont(StyleFont(values));
    // The style is a bit set: 1 is bold, 2 italic, 4 underline. A value of 5 ticks bold and
    // underline and leaves italic clear. UpdateModifiedItem builds the same sum.
    m_pBold->SetValue((values.fontStyle & 1) != 0);
    m_pItalic->SetValue((values.fontStyle & 2) != 0);
    m_pUnderline->SetValue((values.fontStyle & 4) != 0);
    m_pForeground->SetColour(values.foreground);
    m_pBackground->SetColour(values.background);
    // Remembers the values as the model gave them, since the picker may show a substitute size.
    // Clearing the flag with them means a font picked for the previous style is not carried over
    // to this one.
    m_shown = values;
    m_bFontChosen = false;
}

// Records the whole state of the controls, not only the one that changed, together with the
// scheme, language and style it belongs to. Without a scheme or a language there is nothing to
// file the edit under, so it returns.
void CSyntaxHighlightConfig::UpdateModifiedItem()
{
    if (m_pScheme->GetSelection() == wxNOT_FOUND || m_pLanguage->GetSelection() == wxNOT_FOUND)
        return;
    CSyntaxHighlightItem edit;
    edit.scheme = m_pScheme->GetStringSelection();
    edit.language = m_pLanguage->GetStringSelection();
    edit.global = IsGlobalSelected();
    const int selected = m_pStyle->GetSelection();
    // A change can arrive while no style is selected, for example in the extension field; the item
    // then carries the id -1.
    edit.styleId = selected == wxNOT_FOUND ? -1 : StyleNumber(m_pStyle->GetClientData(static_cast<unsigned>(selected)));
    // The picker is read only after the user chose a font. Otherwise the remembered values are
    // used: if a style has size -1 and the picker shows the toolkit's 9, ticking bold records -1
    // again and not 9, so the style does not gain a size of its own.
    if (m_bFontChosen)
    {
        const wxFont font = m_pFont->GetSelectedFont();
        edit.fontName = font.GetFaceName();
        edit.fontSize = font.GetPointSize();
    }
    else
    {
        edit.fontName = m_shown.fontName;
        edit.fontSize = m_shown.fontSize;
    }
    edit.foreground = m_pForeground->GetColour();
    edit.background = m_pBackground->GetColour();
    edit.fontStyle = (m_pBold->GetValue() ? 1 : 0) + (m_pItalic->GetValue() ? 2 : 0) + (m_pUnderline->GetValue() ? 4 : 0);
    // While global styles are shown, the disabled field still holds the text of the language shown
    // before, which must not be recorded for them.
    edit.extension = edit.global ? wxString() : m_pExtension->GetValue();
    m_model.Record(edit);
    // The recorded item becomes the new base, so the next edit of this style starts from these
    // values.
    m_shown = edit;
}

void CSyntaxHighlightConfig::OnFontNameChanged(wxFontPickerEvent& /*event*/)
{
    // Set before the call, because UpdateModifiedItem reads the flag to decide where the font
    // comes from. It stays set until DisplayStyleSettings shows a style again.
    m_bFontChosen = true;
    UpdateModifiedItem();
}

void CSyntaxHighlightConfig::OnColorChanged(wxColourPickerEvent& /*event*/)
{
    UpdateModifiedItem();
}

void CSyntaxHighlightConfig::OnFontStyleChanged(wxCommandEvent& /*event*/)
{
    UpdateModifiedItem();
}

void CSyntaxHighlightConfig::OnFilterTextChanged(wxCommandEvent& /*event*/)
{
    UpdateModifiedItem();
}

void CSyntaxHighlightConfig::OnUseScheme(wxCommandEvent& /*event*/)
{
    CConfigManager* store = CConfigManager::QueryInstance();
    // Stored in the configuration at once, under the key that Initialize reads to preselect a
    // scheme.
    store->SetString("config/scheme", RapidXMLWrapper::narrow(m_pScheme->GetStringSelection()));
    try
    {
        store->Save();
    }
    catch (const std::exception& error)
    {
        CMessageBox::Show(wxString::Format(_("Your settings could not be saved:\n%s"),
                                           RapidXMLWrapper::widen(error.what())),
                          wxT("Message"), wxOK | wxCENTRE | wxICON_ERROR, this);
    }
    if (m_editors)
        m_editors->ApplyStyles();
}

void CSyntaxHighlightConfig::OnImport(wxCommandEvent& /*event*/)
{
    const wxString source =
        CFileChooser::Choose(this, {_("Open scheme file"), SchemeFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST});
    // An empty path means that no file was chosen, and the method ends without a message.
    if (source.empty())
        return;
    // An empty name means that there is no scheme to list, so neither the entry nor the success
    // message follows.
    const wxString name = CSchemeModel::Import(source);
    if (name.empty())
        return;
    // The search is case-sensitive. Importing a name that is already listed adds no second entry,
    // while "Dark" next to "dark" does. The current selection does not change, so the user still
    // has to pick the new scheme.
    if (m_pScheme->FindString(name, true) == wxNOT_FOUND)
        m_pScheme->Append(name);
    CMessageBox::Show(_("The new scheme has been imported!"), wxT("Message"), wxOK | wxCENTRE, this);
}

void CSyntaxHighlightConfig::OnExport(wxCommandEvent& /*event*/)
{
    // The dialog itself asks before an existing file is chosen for overwriting, so no check
    // follows here.
    const wxString target =
        CFileChooser::Choose(this, {_("Save scheme file to"), SchemeFilter(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    if (!target.empty())
        m_model.Export(target);
}
