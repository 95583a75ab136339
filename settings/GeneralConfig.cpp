/*
 * Shows the selection, scrollbar, tab and wrap settings in four groups and moves them between the
 * controls and the settings store. Small helpers build the controls and pair each kind of control
 * with its stored form: check boxes as 0 or 1, colours as text, sliders, spin controls and choices
 * as integers. Initialize and OnApply list the same 22 keys, so a new setting needs a line in
 * both. Three check boxes also enable or disable a neighbouring control, through their handlers
 * while the user clicks and through UpdateEnabledStates after loading.
 */
#include "settings/GeneralConfig.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "settings/BgrColour.h"
#include "settings/PageSettings.h"
#include "base/ConfigManager.h"

namespace
{
wxCheckBox* Check(wxWindow* parent, const wxString& label)
{
    return new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          wxT("check"));
}

wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
    // A width of -1 turns line wrapping off.
    label->Wrap(-1);
    return label;
}

wxColourPickerCtrl* Picker(wxWindow* parent)
{
    return new wxColourPickerCtrl(parent, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                  wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_LABEL, wxDefaultValidator,
                                  wxT("colourpicker"));
}

// The range starts at 0 and ends at max, both included; value is the position shown until the
// stored one is loaded.
wxSlider* Slider(wxWindow* parent, int value, int max)
{
    return new wxSlider(parent, wxID_ANY, value, 0, max, wxDefaultPosition, wxDefaultSize,
                        wxSL_HORIZONTAL | wxSL_LABELS | wxSL_TOP, wxDefaultValidator, wxT("slider"));
}

// All spin controls made here share the range 0..10.
wxSpinCtrl* Spin(wxWindow* parent, int value)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, 0, 10, value, wxT("wxSpinCtrl"));
}

wxChoice* Choice(wxWindow* parent, std::initializer_list<wxString> entries)
{
    const wxArrayString items(entries.size(), entries.begin());
    auto* choice =
        new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator, wxT("choice"));
    // A choice starts with nothing selected, which GetSelection reports as wxNOT_FOUND; selecting
    // the first entry gives LoadChoice a real index to start from.
    choice->SetSelection(0);
    return choice;
}

// The controls of a group are made as children of this box, reached through GetStaticBox. The
// sizer takes charge of the box.
wxStaticBoxSizer* Group(wxWindow* parent, const wxString& caption)
{
    auto* box = new wxStaticBox(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0, wxT("groupBox"));
    return new wxStaticBoxSizer(box, wxVERTICAL);
}

// Passes the box's present state along with the key as 0 or 1, and ticks the box for any non-zero
// result.
void LoadCheck(wxCheckBox* box, const char* key)
{
    box->SetValue(CPageSettings::GetInt(key, box->GetValue() ? 1 : 0) != 0);
}

void SaveCheck(const wxCheckBox* box, const char* key)
{
    CConfigManager::QueryInstance()->SetInt(key, box->GetValue() ? 1 : 0);
}

void LoadColour(wxColourPickerCtrl* picker, const char* key)
{
    // Read from the inside out: the picker's present colour is encoded and passed along with the
    // key, and the text that comes back is decoded. A text of "FF0000" shows as pure blue, since
    // blue comes first.
    picker->SetColour(CBgrColour::Decode(CPageSettings::GetString(key, CBgrColour::Encode(picker->GetColour()))));
}

void SaveColour(const wxColourPickerCtrl* picker, const char* key)
{
    // The text has room for red, green and blue, so an alpha value is not stored.
    CConfigManager::QueryInstance()->SetString(key, CBgrColour::Encode(picker->GetColour()));
}

// Serves sliders and spin controls alike; a control type needs an integer GetValue and a
// CPageSettings::Show that accepts it.
template <typename Control>
void LoadNumber(Control* control, const char* key)
{
    CPageSettings::Show(control, CPageSettings::GetInt(key, control->GetValue()));
}

// Separate from LoadNumber because a choice gives its position through GetSelection and has no
// GetValue.
void LoadChoice(wxChoice* choice, const char* key)
{
    CPageSettings::Show(choice, CPageSettings::GetInt(key, choice->GetSelection()));
}

void SaveInt(int value, const char* key)
{
    CConfigManager::QueryInstance()->SetInt(key, value);
}
}

CGeneralConfig::CGeneralConfig(wxWindow* parent, const wxString& caption, int id)
{
    // The caption becomes the window name, where the dialog picks it up for the tab and for error
    // messages. CreateGUI therefore has no use for it.
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CGeneralConfig::~CGeneralConfig() = default;

void CGeneralConfig::CreateGUI(const wxString& /*caption*/)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    // Two columns, with rows added as needed: the groups fill the grid in the order they are
    // added, selection and scrollbar above, tab and wrap below. All rows and columns may grow, so
    // the groups share any extra room.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(0);
    grid->AddGrowableRow(1);
    grid->SetFlexibleDirection(wxBOTH);

    const int border = wxALL;
    const int expanded = wxALL | wxEXPAND;

    wxStaticBoxSizer* selection = Group(this, _("Selection"));
    // This variable is pointed at the current group's box before that group's controls are made. A
    // control made before the switch would land in the previous group's box.
    wxWindow* box = selection->GetStaticBox();
    m_pCheckSelFore = Check(box, _("Enable Selection Foreground Color"));
    m_pSelFore = Picker(box);
    m_pCheckSelBack = Check(box, _("Enable Selection Background Color"));
    m_pSelBack = Picker(box);
    m_pLabelAlpha = Label(box, _("Selection Alpha:"));
    // Starts at the top end of its range, 256.
    m_pSliderAlpha = Slider(box, 256, 256);
    m_pCheckEOLFilled = Check(box, _("EOL Filled"));
    selection->Add(m_pCheckSelFore, 0, border, 5);
    selection->Add(m_pSelFore, 0, expanded, 5);
    selection->Add(m_pCheckSelBack, 0, border, 5);
    selection->Add(m_pSelBack, 0, expanded, 5);
    selection->Add(m_pLabelAlpha, 0, border, 5);
    selection->Add(m_pSliderAlpha, 0, expanded, 5);
    selection->Add(m_pCheckEOLFilled, 0, border, 5);
    grid->Add(selection, 1, expanded, 5);

    wxStaticBoxSizer* scrollbar = Group(this, _("Scrollbar"));
    box = scrollbar->GetStaticBox();
    m_pCheckHScrollbar = Check(box, _("Display Horizontal Scrollbar"));
    m_pLabelHSBWidth = Label(box, _("Horizontal Scrollbar Width:"));
    // The starting width is 50 on a range up to 3000.
    m_pSliderHSBWidth = Slider(box, 50, 3000);
    m_pCheckHSBTracking = Check(box, _("Auto Track Horizontal Scrollbar Width"));
    m_pCheckVScrollbar = Check(box, _("Display Vertical Scrollbar"));
    m_pCheckEndAtLastLine = Check(box, _("End At Last Line"));
    scrollbar->Add(m_pCheckHScrollbar, 0, border, 5);
    scrollbar->Add(m_pLabelHSBWidth, 0, border, 5);
    scrollbar->Add(m_pSliderHSBWidth, 0, expanded, 5);
    scrollbar->Add(m_pCheckHSBTracking, 0, border, 5);
    scrollbar->Add(m_pCheckVScrollbar, 0, border, 5);
    scrollbar->Add(m_pCheckEndAtLastLine, 0, border, 5);
    grid->Add(scrollbar, 1, expanded, 5);

    wxStaticBoxSizer* tab = Group(this, _("Tab/Indent"));
    box = tab->GetStaticBox();
    m_pCheckUseTab = Check(box, _("Use Tab"));
    m_pCheckTabIndent = Check(box, _("Tab to indent"));
    m_pCheckBackspaceUnindent = Check(box, _("Backspace to unindent"));
    m_pLabelTabWidth = Label(box, _("Tab Width:"));
    m_pSpinTabWidth = Spin(box, 4);
    m_pLabelIndentWidth = Label(box, _("Indent Width:"));
    m_pSpinIndentWidth = Spin(box, 4);
    m_pCheckIndentGuides = Check(box, _("Display Indent Guides"));
    // "Highligth" is spelled so on purpose: the text is part of the interface; do not correct it.
    m_pCheckHighlightGuides = Check(box, _("Display Highligth Guides"));
    tab->Add(m_pCheckUseTab, 0, border, 5);
    tab->Add(m_pCheckTabIndent, 0, border, 5);
    tab->Add(m_pCheckBackspaceUnindent, 0, border, 5);
    tab->Add(m_pLabelTabWidth, 0, border, 5);
    tab->Add(m_pSpinTabWidth, 0, expanded, 5);
    tab->Add(m_pLabelIndentWidth, 0, border, 5);
    tab->Add(m_pSpinIndentWidth, 0, expanded, 5);
    tab->Add(m_pCheckIndentGuides, 0, border, 5);
    tab->Add(m_pCheckHighlightGuides, 0, border, 5);
    grid->Add(tab, 1, expanded, 5);

    wxStaticBoxSizer* wrap = Group(this, _("Wrap"));
    box = wrap->GetStaticBox();
    m_pLabelWrapMode = Label(box, _("Wrap mode:"));
    // The stored value is the position in the list, so "Word" is saved as 1. New entries belong at
    // the end, or saved settings would select something else; the same holds for the two choices
    // below.
    m_pChoiceWrapMode = Choice(box, {_("None"), _("Word"), _("Character")});
    m_pLabelFlagLocation = Label(box, _("Visual Flag Location:"));
    m_pChoiceFlagLocation = Choice(box, {_("Default"), _("End By Text"), _("Start By Text")});
    m_pLabelFlags = Label(box, _("Visual Flags:"));
    m_pChoiceFlags = Choice(box, {_("None"), _("End"), _("Start")});
    m_pLabelStartIndent = Label(box, _("Wrap Start Indent:"));
    m_pSpinStartIndent = Spin(box, 0);
    wrap->Add(m_pLabelWrapMode, 0, border, 5);
    wrap->Add(m_pChoiceWrapMode, 0, expanded, 5);
    // The order of these Add calls decides what the user sees from top to bottom, here the flags
    // above their location. The Tab key follows the order in which the controls were created.
    wrap->Add(m_pLabelFlags, 0, border, 5);
    wrap->Add(m_pChoiceFlags, 0, expanded, 5);
    wrap->Add(m_pLabelFlagLocation, 0, border, 5);
    wrap->Add(m_pChoiceFlagLocation, 0, expanded, 5);
    wrap->Add(m_pLabelStartIndent, 0, border, 5);
    wrap->Add(m_pSpinStartIndent, 0, expanded, 5);
    grid->Add(wrap, 1, expanded, 5);

    page->Add(grid, 1, wxEXPAND);
    SetSizer(page);
    Layout();

    // These events come from the user's clicks. SetValue does not send them, which is why
    // Initialize brings the dependent controls up to date itself.
    m_pCheckSelFore->Bind(wxEVT_CHECKBOX, &CGeneralConfig::OnCheckSelFore, this);
    m_pCheckSelBack->Bind(wxEVT_CHECKBOX, &CGeneralConfig::OnCheckSelBack, this);
    m_pCheckHSBTracking->Bind(wxEVT_CHECKBOX, &CGeneralConfig::OnCheckHSBTracking, this);
}

void CGeneralConfig::Initialize()
{
    // Loading can be repeated after a failure: the controls already set then pass their new values
    // along with their keys.
    LoadCheck(m_pCheckSelFore, "config/selection/fore/use");
    LoadColour(m_pSelFore, "config/selection/fore/color");
    LoadCheck(m_pCheckSelBack, "config/selection/back/use");
    LoadColour(m_pSelBack, "config/selection/back/color");
    LoadNumber(m_pSliderAlpha, "config/selection/alpha");
    LoadCheck(m_pCheckEOLFilled, "config/selection/eolfilled");
    LoadCheck(m_pCheckHScrollbar, "config/scrollbar/visible/h");
    LoadNumber(m_pSliderHSBWidth, "config/scrollbar/width");
    LoadCheck(m_pCheckHSBTracking, "config/scrollbar/widthtracking");
    LoadCheck(m_pCheckVScrollbar, "config/scrollbar/visible/v");
    LoadCheck(m_pCheckEndAtLastLine, "config/scrollbar/endatlastline");
    LoadCheck(m_pCheckUseTab, "config/tab/use");
    LoadCheck(m_pCheckTabIndent, "config/tab/indent");
    LoadCheck(m_pCheckBackspaceUnindent, "config/backspace/unindent");
    LoadNumber(m_pSpinTabWidth, "config/tab/width");
    LoadNumber(m_pSpinIndentWidth, "config/indent");
    LoadCheck(m_pCheckIndentGuides, "config/indent/guides");
    LoadCheck(m_pCheckHighlightGuides, "config/highlight/guides");
    LoadChoice(m_pChoiceWrapMode, "config/wrap/mode");
    LoadChoice(m_pChoiceFlagLocation, "config/wrap/visualflags/location");
    // The choice labelled "Visual Flags" is kept under the "indentmode" key; OnApply uses the same
    // pair, and both must change together.
    LoadChoice(m_pChoiceFlags, "config/wrap/indentmode");
    LoadNumber(m_pSpinStartIndent, "config/wrap/startindent");
    // Has to follow the loading of the three check boxes it reads.
    UpdateEnabledStates();
    // Reached only when everything above succeeded. Until then the dialog does not call OnApply,
    // so starting values do not replace stored ones.
    m_bInitialized = true;
}

void CGeneralConfig::OnApply()
{
    // Writes every setting, changed or not, in the order of Initialize. The calls change the
    // store; the dialog saves it once all pages are done.
    SaveCheck(m_pCheckSelFore, "config/selection/fore/use");
    SaveColour(m_pSelFore, "config/selection/fore/color");
    SaveCheck(m_pCheckSelBack, "config/selection/back/use");
    SaveColour(m_pSelBack, "config/selection/back/color");
    SaveInt(m_pSliderAlpha->GetValue(), "config/selection/alpha");
    SaveCheck(m_pCheckEOLFilled, "config/selection/eolfilled");
    SaveCheck(m_pCheckHScrollbar, "config/scrollbar/visible/h");
    // Stored even while width tracking has the slider disabled, so the chosen width is back when
    // tracking is turned off.
    SaveInt(m_pSliderHSBWidth->GetValue(), "config/scrollbar/width");
    SaveCheck(m_pCheckHSBTracking, "config/scrollbar/widthtracking");
    SaveCheck(m_pCheckVScrollbar, "config/scrollbar/visible/v");
    SaveCheck(m_pCheckEndAtLastLine, "config/scrollbar/endatlastline");
    SaveCheck(m_pCheckUseTab, "config/tab/use");
    SaveCheck(m_pCheckTabIndent, "config/tab/indent");
    SaveCheck(m_pCheckBackspaceUnindent, "config/backspace/unindent");
    SaveInt(m_pSpinTabWidth->GetValue(), "config/tab/width");
    SaveInt(m_pSpinIndentWidth->GetValue(), "config/indent");
    SaveCheck(m_pCheckIndentGuides, "config/indent/guides");
    SaveCheck(m_pCheckHighlightGuides, "config/highlight/guides");
    SaveInt(m_pChoiceWrapMode->GetSelection(), "config/wrap/mode");
    SaveInt(m_pChoiceFlagLocation->GetSelection(), "config/wrap/visualflags/location");
    SaveInt(m_pChoiceFlags->GetSelection(), "config/wrap/indentmode");
    SaveInt(m_pSpinStartIndent->GetValue(), "config/wrap/startindent");
}

// Disabled controls keep their values: Apply writes them like any other.
void CGeneralConfig::UpdateEnabledStates()
{
    m_pSelFore->Enable(m_pCheckSelFore->GetValue());
    m_pSelBack->Enable(m_pCheckSelBack->GetValue());
    // The other way round from the two colours: tracking sets the width automatically, so the
    // slider is usable while the box is not ticked.
    m_pSliderHSBWidth->Enable(!m_pCheckHSBTracking->GetValue());
}

void CGeneralConfig::OnCheckSelFore(wxCommandEvent& /*event*/)
{
    // Repeats one line of UpdateEnabledStates for the box just clicked, as the next two handlers
    // do; a changed rule must be changed in both places.
    m_pSelFore->Enable(m_pCheckSelFore->GetValue());
}

void CGeneralConfig::OnCheckSelBack(wxCommandEvent& /*event*/)
{
    m_pSelBack->Enable(m_pCheckSelBack->GetValue());
}

void CGeneralConfig::OnCheckHSBTracking(wxCommandEvent& /*event*/)
{
    // Ticking the box greys the slider out but leaves its position as it was.
    m_pSliderHSBWidth->Enable(!m_pCheckHSBTracking->GetValue());
}
