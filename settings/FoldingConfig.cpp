/*
 * Shows the folding settings as five check boxes and a style choice, and moves them between the
 * controls and the settings store. The constructor builds the controls with their starting values,
 * Initialize then loads the stored ones, and OnApply writes all six back. Writing changes the
 * store alone; saving it is left to the dialog that owns the page.
 */
#include "settings/FoldingConfig.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "settings/PageSettings.h"
#include "base/ConfigManager.h"

namespace
{
wxCheckBox* Check(wxWindow* parent, const wxString& label)
{
    return new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxCHK_2STATE,
                          wxDefaultValidator, wxT("check"));
}

// Two keys are booleans and three are integers in the shipped file; each is
// written back as the type it is read as.
void LoadBoolean(wxCheckBox* box, const char* key)
{
    box->SetValue(CPageSettings::GetBoolean(key, box->GetValue()));
}

// Any non-zero number ticks the box, while OnApply writes 1, so a stored 2 becomes 1 after the
// next Apply.
void LoadInt(wxCheckBox* box, const char* key)
{
    box->SetValue(CPageSettings::GetInt(key, box->GetValue() ? 1 : 0) != 0);
}
}

CFoldingConfig::CFoldingConfig(wxWindow* parent, const wxString& caption, int id)
{
    // The panel is created in a second step so that the caption can become its window name, which
    // the dialog uses as tab label. The flag has no initial value in the class and must be set
    // here.
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CFoldingConfig::~CFoldingConfig() = default;

void CFoldingConfig::CreateGUI(const wxString& caption)
{
    // The box is made before the controls, which are its siblings and not its children, so that it
    // lies behind them.
    auto* box = new wxStaticBox(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0, wxT("groupBox"));
    auto* outer = new wxStaticBoxSizer(box, wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);

    m_pCheckEnable = Check(this, _("Enable Folding"));
    m_pCheckUnderline = Check(this, _("Underline Folded Line"));
    m_pCheckPreprocessors = Check(this, _("Fold Proprecessors"));
    m_pCheckCompact = Check(this, _("Fold Compact"));
    m_pCheckAtElse = Check(this, _("Fold At Else"));
    m_pLabelStyle = new wxStaticText(this, wxID_ANY, _("Fold Style:"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxT("staticText"));
    m_pLabelStyle->Wrap(-1);
    // The position in this list is what gets stored, "Arrows" as 1 for example; reordering the
    // entries would change the meaning of saved settings.
    const wxString styles[] = {_("Simple"), _("Arrows"), _("Flatten Tree Square Headers"),
                               _("Flatten Tree Circular Headers")};
    m_pChoiceStyle = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(styles), styles, 0,
                                  wxDefaultValidator, wxT("choice"));
    m_pChoiceStyle->SetSelection(0);

    for (wxCheckBox* check : {m_pCheckEnable, m_pCheckUnderline, m_pCheckPreprocessors, m_pCheckCompact,
                              m_pCheckAtElse})
        inner->Add(check, 0, wxALL, 5);
    inner->Add(m_pLabelStyle, 0, wxALL, 5);
    inner->Add(m_pChoiceStyle, 0, wxALL | wxEXPAND, 5);
    outer->Add(inner, 1, wxEXPAND);
    SetSizer(outer);
    Layout();
}

void CFoldingConfig::Initialize()
{
    // The key spellings, "proprecessors" included, must match those in OnApply, or a saved value
    // would not be found again.
    LoadBoolean(m_pCheckEnable, "config/folding/enable");
    LoadInt(m_pCheckPreprocessors, "config/folding/proprecessors");
    LoadInt(m_pCheckCompact, "config/folding/compact");
    LoadInt(m_pCheckAtElse, "config/folding/atelse");
    LoadBoolean(m_pCheckUnderline, "config/folding/underline");
    CPageSettings::Show(m_pChoiceStyle, CPageSettings::GetInt("config/folding/style", m_pChoiceStyle->GetSelection()));
    // Set last, so an exception while loading leaves the page marked as not loaded and OnApply is
    // not run on half-loaded controls.
    m_bInitialized = true;
}

void CFoldingConfig::OnApply()
{
    CConfigManager* store = CConfigManager::QueryInstance();
    store->SetBoolean("config/folding/enable", m_pCheckEnable->GetValue());
    store->SetInt("config/folding/proprecessors", m_pCheckPreprocessors->GetValue() ? 1 : 0);
    store->SetInt("config/folding/compact", m_pCheckCompact->GetValue() ? 1 : 0);
    store->SetInt("config/folding/atelse", m_pCheckAtElse->GetValue() ? 1 : 0);
    store->SetBoolean("config/folding/underline", m_pCheckUnderline->GetValue());
    store->SetInt("config/folding/style", m_pChoiceStyle->GetSelection());
}
