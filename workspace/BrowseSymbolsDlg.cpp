/*
 * Builds the dialog's controls, fills its list once from a plugin's XML, and turns buttons and
 * typing into plugin calls and list updates. The constructor creates the controls first, because
 * filling writes to the list and the count label. The list is created with m_entries while that is
 * still empty, so it has to be updated after the reader has filled it. Jump, Reference, Info and
 * row activation share SimpleSymbolBrowseCall and differ in whether, and when, they end the modal
 * loop.
 */
#include "workspace/BrowseSymbolsDlg.h"

#include <string>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "workspace/BrowseSymbolsReader.h"
#include "workspace/SymbolNameListCtrl.h"
#include "workspace/SymbolTypesDlg.h"
#include "workspace/ViewLog.h"

wxBEGIN_EVENT_TABLE(CBrowseSymbolsDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CBrowseSymbolsDlg::OnJump)
    EVT_BUTTON(wxID_CANCEL, CBrowseSymbolsDlg::OnCloseDialog)
    EVT_TEXT_ENTER(wxID_ANY, CBrowseSymbolsDlg::OnTextEnter)
    EVT_TEXT(wxID_ANY, CBrowseSymbolsDlg::OnTextUpdated)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, CBrowseSymbolsDlg::OnItemActivated)
wxEND_EVENT_TABLE()

namespace
{
wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    // A width of -1 turns wrapping off, so the label breaks only at newlines in its text.
    label->Wrap(-1);
    return label;
}
}

CBrowseSymbolsDlg::CBrowseSymbolsDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog"))
{
    CreateGUI();
    InitializeGUI();
}

void CBrowseSymbolsDlg::CreateGUI()
{
    auto* main = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    m_symbolLabel = Label(this, _("Symbol:"));
    labels->Add(m_symbolLabel, 1, wxALL, 5);
    m_count = Label(this, _("Symbols: "));
    labels->Add(m_count, 0, wxALL, 5);
    left->Add(labels, 0, wxEXPAND, 5);
    // No process-enter style: Enter in the box presses the default button.
    m_filter = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("text"));
    left->Add(m_filter, 0, wxEXPAND | wxALL, 5);
    // A virtual list asks for each row's text when it draws it instead of storing rows. Single
    // selection matters too: the plugin calls pass just one id.
    m_list = new CSymbolNameListCtrl(this, m_entries, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL, wxDefaultValidator,
                                     wxT("listCtrl"));
    m_list->AppendColumn(_("Symbol Name"), wxLIST_FORMAT_LEFT, 300);
    left->Add(m_list, 1, wxEXPAND | wxALL, 5);
    m_under = Label(this, wxEmptyString);
    left->Add(m_under, 0, wxALL, 5);
    main->Add(left, 1, wxEXPAND, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // The standard ids tie Jump and Close to the event table's entries, and wxID_CANCEL also lets
    // Escape close the dialog.
    m_jump = new wxButton(this, wxID_OK, _("Jump"));
    m_jump->SetDefault();
    m_info = new wxButton(this, wxID_ANY, _("Info..."));
    m_reference = new wxButton(this, wxID_ANY, _("Reference"));
    m_types = new wxButton(this, wxID_ANY, _("Symbol Types..."));
    m_close = new wxButton(this, wxID_CANCEL, _("Close"));
    for (wxWindow* item : {static_cast<wxWindow*>(m_jump), static_cast<wxWindow*>(m_info),
                           static_cast<wxWindow*>(m_reference), static_cast<wxWindow*>(m_types)})
        right->Add(item, 0, wxEXPAND | wxALL, 5);
    right->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
               wxEXPAND | wxALL, 5);
    right->Add(m_close, 0, wxEXPAND | wxALL, 5);
    main->Add(right, 0, wxEXPAND, 5);

    // These three buttons get their ids only when they are created, so they are bound here and not
    // in the static event table.
    m_info->Bind(wxEVT_BUTTON, &CBrowseSymbolsDlg::OnInfo, this, m_info->GetId());
    m_reference->Bind(wxEVT_BUTTON, &CBrowseSymbolsDlg::OnReference, this, m_reference->GetId());
    m_types->Bind(wxEVT_BUTTON, &CBrowseSymbolsDlg::OnSymbolTypes, this, m_types->GetId());

    SetSizer(main);
    Layout();
}

void CBrowseSymbolsDlg::InitializeGUI()
{
    // With no extension, or none that answers, the dialog still opens: the list stays empty and
    // the count label shows no number.
    const CFiredPoint browse(ExtensionPoints::kLocalSymbolsBrowse);
    if (!browse.HasExtensions())
        return;
    std::string xml;
    if (browse.Try(xml) != EFireOutcome::Answered)
        return;
    m_entries.clear();
    // A refusal is logged but does not stop the filling: the list and the count then show whatever
    // entries the reader left.
    if (CBrowseSymbolsReader::Read(xml, m_entries) == EXmlRead::Refused)
        CViewLog::TooDeep(_("Browse Local Symbols"));
    m_list->Update(wxEmptyString);
    // This is the total read, not the rows shown: three entries give "Symbols: 3", and typing in
    // the filter leaves the label as it is.
    m_count->SetLabel(_("Symbols: ") + wxString::Format(wxT("%zu"), m_entries.size()));
}

void CBrowseSymbolsDlg::SimpleSymbolBrowseCall(const ExtensionPoints::SFiredPoint& point)
{
    if (!m_list->HasSelection())
        return;
    const int id = m_list->GetSelectedID();
    CFiredPoint(point).Call(id);
}

void CBrowseSymbolsDlg::OnItemActivated(wxListEvent&)
{
    // The plugin runs first and the loop ends afterwards, the reverse of OnJump, so the dialog is
    // still modal during the call.
    SimpleSymbolBrowseCall(ExtensionPoints::kLocalSymbolsJump);
    EndModal(wxID_OK);
}

void CBrowseSymbolsDlg::OnJump(wxCommandEvent&)
{
    // Comes before the selection check, so Jump with no row selected still closes the dialog with
    // wxID_OK.
    EndModal(wxID_OK);
    SimpleSymbolBrowseCall(ExtensionPoints::kLocalSymbolsJump);
}

void CBrowseSymbolsDlg::OnReference(wxCommandEvent&)
{
    // Returns the same wxID_OK as Jump, so the modal result doesn't tell the caller which of the
    // two was pressed.
    EndModal(wxID_OK);
    SimpleSymbolBrowseCall(ExtensionPoints::kLocalSymbolsReference);
}

void CBrowseSymbolsDlg::OnInfo(wxCommandEvent&)
{
    // The loop is not ended here, so the user can ask about one symbol after another.
    SimpleSymbolBrowseCall(ExtensionPoints::kLocalSymbolsInfo);
}

void CBrowseSymbolsDlg::OnSymbolTypes(wxCommandEvent&)
{
    // Built from all the entries, whatever the filter hides. The vector outlives the dialog, which
    // is modal and gone when this method returns.
    const std::vector<wxString> types = CollapsedTypes(m_entries);
    CSymbolTypesDlg dialog(this, types, wxID_ANY, _("Symbol Types"), wxDefaultPosition, wxSize(338, 378));
    dialog.ShowModal();
}

void CBrowseSymbolsDlg::OnCloseDialog(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}

void CBrowseSymbolsDlg::OnTextUpdated(wxCommandEvent&)
{
    // Runs on each change of the text. An emptied box passes the empty string, the same call that
    // first filled the list.
    m_list->Update(m_filter->GetValue());
}

void CBrowseSymbolsDlg::OnTextEnter(wxCommandEvent&)
{
    // Clearing the box sends a text-updated event, which rebuilds the list.
    m_filter->SetValue(wxEmptyString);
}
