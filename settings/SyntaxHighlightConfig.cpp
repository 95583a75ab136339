#include "settings/SyntaxHighlightConfig.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "settings/PageSettings.h"

CSyntaxHighlightConfig::CSyntaxHighlightConfig(wxWindow* parent, const wxString& caption, int id)
{
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CSyntaxHighlightConfig::~CSyntaxHighlightConfig() = default;

void CSyntaxHighlightConfig::CreateGUI(const wxString& caption)
{
    auto* outer = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    m_pScheme = new wxStaticText(outer->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxT("staticText"));
    outer->Add(m_pScheme, 0, wxALL | wxEXPAND, 5);
    SetSizer(outer);
    Layout();
}

void CSyntaxHighlightConfig::Initialize()
{
    const wxString scheme(CPageSettings::GetString("config/scheme", std::string()).c_str(), wxConvLocal);
    m_pScheme->SetLabel(wxString::Format(_("Colour scheme: %s"), scheme));
    m_bInitialized = true;
}

void CSyntaxHighlightConfig::OnApply()
{
}
