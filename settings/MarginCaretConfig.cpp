/*
 * Moves four editor settings between the configuration store and their controls. The constructor
 * builds the controls with starting values, Initialize replaces these with what CPageSettings
 * finds, and OnApply writes the same four keys back. The starting values matter, because each is
 * the last resort when neither the store nor the shipped defaults can supply its key.
 */
#include "settings/MarginCaretConfig.h"

#include <wx/checkbox.h>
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
wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
    // A width of -1 turns wrapping off, so the label stays on one line.
    label->Wrap(-1);
    return label;
}
}

CMarginCaretConfig::CMarginCaretConfig(wxWindow* parent, const wxString& caption, int id)
{
    // The panel must exist before CreateGUI makes controls with it as their parent.
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CMarginCaretConfig::~CMarginCaretConfig() = default;

void CMarginCaretConfig::CreateGUI(const wxString& caption)
{
    auto* outer = new wxStaticBoxSizer(wxVERTICAL, this, caption);

    m_pLabelWidth = Label(this, _("Caret Width:"));
    // The range 0 to 10 also limits what is loaded: a stored width of 25 shows as 10, and Apply
    // then stores 10.
    m_pSpinWidth = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                  10, 0, wxT("wxSpinCtrl"));
    m_pLabelColour = Label(this, _("Caret Color:"));
    m_pPickerColour = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                             wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_LABEL, wxDefaultValidator,
                                             wxT("colourpicker"));
    m_pLabelPeriod = Label(this, _("Caret Period:"));
    // Starts at 500 within 0 to 2000; a stored period outside that range is clamped when shown.
    m_pSliderPeriod = new wxSlider(this, wxID_ANY, 500, 0, 2000, wxDefaultPosition, wxDefaultSize,
                                   wxSL_HORIZONTAL | wxSL_LABELS | wxSL_TOP, wxDefaultValidator, wxT("slider"));
    m_pCheckLineNumber = new wxCheckBox(this, wxID_ANY, _("Show &Line Number"), wxDefaultPosition, wxDefaultSize,
                                        wxCHK_2STATE, wxDefaultValidator, wxT("check"));

    auto* grid = new wxFlexGridSizer(3, 2, 4, 4);
    // The second column takes the spare width, which lets the expanding slider grow with the page.
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    grid->Add(m_pLabelWidth, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pSpinWidth);
    grid->Add(m_pLabelColour, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pPickerColour);
    grid->Add(m_pLabelPeriod, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pSliderPeriod, 0, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND);
    column->Add(m_pCheckLineNumber, 0, wxALL, 5);
    outer->Add(column, 1, wxEXPAND | wxTOP, 5);
    SetSizer(outer);
    Layout();
}

// Passes each control's present value as the fallback, so this belongs right after construction,
// while those are still the starting values.
void CMarginCaretConfig::Initialize()
{
    CPageSettings::Show(m_pSliderPeriod, CPageSettings::GetInt("config/caret/period", m_pSliderPeriod->GetValue()));
    CPageSettings::Show(m_pSpinWidth, CPageSettings::GetInt("config/caret/width", m_pSpinWidth->GetValue()));
    // The colour is stored as text, so the fallback is encoded first and both outcomes go through
    // the same decoding.
    m_pPickerColour->SetColour(CBgrColour::Decode(
        CPageSettings::GetString("config/caret/fore", CBgrColour::Encode(m_pPickerColour->GetColour()))));
    m_pCheckLineNumber->SetValue(
        CPageSettings::GetBoolean("config/margin/linenumber/show", m_pCheckLineNumber->GetValue()));
    m_bInitialized = true;
}

// Writes what the controls show, including values that were clamped or defaulted on loading. The
// keys must match those in Initialize.
void CMarginCaretConfig::OnApply()
{
    CConfigManager* store = CConfigManager::QueryInstance();
    store->SetInt("config/caret/period", m_pSliderPeriod->GetValue());
    store->SetInt("config/caret/width", m_pSpinWidth->GetValue());
    store->SetBoolean("config/margin/linenumber/show", m_pCheckLineNumber->GetValue());
    store->SetString("config/caret/fore", CBgrColour::Encode(m_pPickerColour->GetColour()));
}
