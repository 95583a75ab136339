/*
 * Builds a modal dialog in two steps: CreateGUI makes the controls with placeholder texts, then
 * InitializeGUI fills them from the members the constructor converted. Jump and Reference both end
 * the dialog with wxID_OK and then act, one through the editor manager and the other through a
 * plugin extension point; Close ends it with wxID_CANCEL.
 */
#include "workspace/SymbolInfoDlg.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/EditorManager.h"
#include "panes/ContextScintilla.h"
#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

wxBEGIN_EVENT_TABLE(CSymbolInfoDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CSymbolInfoDlg::OnJump)
    EVT_BUTTON(wxID_CANCEL, CSymbolInfoDlg::OnCloseDialog)
wxEND_EVENT_TABLE()

CSymbolInfoDlg::CSymbolInfoDlg(wxWindow* parent, CEditorManager* editors, const std::string& detail,
                               const std::string& file, int line, int id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog")), m_editors(editors), m_line(line),
      m_file(CLuaText::PathToWx(file)), m_detail(CLuaText::ToWx(detail))
{
    // The controls must exist before InitializeGUI, which writes to both labels and the preview
    // without checking them.
    CreateGUI();
    InitializeGUI();
}

void CSymbolInfoDlg::CreateGUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_detailLabel = new wxStaticText(this, wxID_ANY, _("Symbol Name"));
    m_detailLabel->Wrap(-1);
    sizer->Add(m_detailLabel, 0, wxALL, 5);
    m_locationLabel = new wxStaticText(this, wxID_ANY, _("Symbol Detail"));
    m_locationLabel->Wrap(-1);
    sizer->Add(m_locationLabel, 0, wxALL, 5);
    m_preview = new CContextScintilla(this, _("Symbol"), wxID_ANY);
    sizer->Add(m_preview, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_close = new wxButton(this, wxID_CANCEL, _("Close"));
    m_jump = new wxButton(this, wxID_OK, _("Jump"));
    m_reference = new wxButton(this, wxID_ANY, _("Reference"));
    m_open = new wxButton(this, wxID_ANY, _("Open file in a window"));
    for (wxButton* button : {m_close, m_jump, m_reference, m_open})
        buttons->Add(button, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND, 5);
    // This button has no fixed id for the event table to name, so its handler is bound at run time
    // to the id wx generated.
    m_reference->Bind(wxEVT_BUTTON, &CSymbolInfoDlg::OnReference, this, m_reference->GetId());

    SetSizer(sizer);
    Layout();
}

void CSymbolInfoDlg::InitializeGUI()
{
    // SetLabelText escapes ampersands, which SetLabel would take as mnemonic marks.
    m_detailLabel->SetLabelText(m_detail);
    m_locationLabel->SetLabelText(wxEmptyString);
    // Without an existing file the detail still shows, while the location stays blank and the
    // preview is left unloaded.
    if (m_file.empty() || !wxFileName::FileExists(m_file))
        return;
    m_locationLabel->SetLabelText(CLuaText::ForRow(wxString::Format(_("In %s at line %d"), m_file, m_line)));
    m_preview->GotoLocal(CLuaText::PathToLua(m_file), ShownLine());
}

void CSymbolInfoDlg::OnJump(wxCommandEvent&)
{
    // EndModal only asks the modal loop to stop and then returns, so the members are still valid
    // for the call below.
    EndModal(wxID_OK);
    if (m_editors)
        m_editors->GotoLine(CLuaText::PathToLua(m_file), ShownLine() - 1);
}

void CSymbolInfoDlg::OnReference(wxCommandEvent&)
{
    EndModal(wxID_OK);
    CFiredPoint(ExtensionPoints::kSymbolInfoReference).Call(CLuaText::ToLua(m_detail));
}

void CSymbolInfoDlg::OnCloseDialog(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
