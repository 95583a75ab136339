/*
 * The list control is the only store of the pairs: what Add puts into a row is what Get reads back
 * cell by cell, so row order is pair order. The handlers for adding and modifying run a modal
 * dialog and touch the list only after it returns OK, while removal happens at once. No event
 * tells an owner about a change, so the owner has to call Get to learn of edits.
 */
#include "settings/SymbolParserRegexPage.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "settings/RegexDlg.h"

namespace
{
const wxSize kDialogSize(363, 230);

wxString DialogTitle()
{
    return _("Input Regular Express");
}
}

// The base is default-constructed, so Create has to make the window before CreateGUI can give it
// children.
CSymbolParserRegexPage::CSymbolParserRegexPage(wxWindow* parent, const wxString& caption, int id)
{
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    CreateGUI(caption);
}

CSymbolParserRegexPage::~CSymbolParserRegexPage() = default;

void CSymbolParserRegexPage::CreateGUI(const wxString& /*caption*/)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_pList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                             wxDefaultValidator, wxT("listCtrl"));
    m_pList->InsertColumn(0, _("Type"), wxLIST_FORMAT_LEFT);
    m_pList->InsertColumn(1, _("Regex"), wxLIST_FORMAT_LEFT, 300);
    sizer->Add(m_pList, 1, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto button = [this](const wxString& label) {
        return new wxButton(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxT("button"));
    };
    m_pAdd = button(_("&Add"));
    m_pModify = button(_("&Modify"));
    m_pRemove = button(_("&Remove"));
    for (wxButton* each : {m_pAdd, m_pModify, m_pRemove})
        buttons->Add(each, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);

    SetSizer(sizer);
    Layout();

    // The page is passed as event sink, so the handlers run on it and not on the button that sends
    // the event.
    m_pAdd->Connect(m_pAdd->GetId(), wxEVT_BUTTON, wxCommandEventHandler(CSymbolParserRegexPage::OnAdd), nullptr,
                    this);
    m_pModify->Connect(m_pModify->GetId(), wxEVT_BUTTON, wxCommandEventHandler(CSymbolParserRegexPage::OnModify),
                       nullptr, this);
    m_pRemove->Connect(m_pRemove->GetId(), wxEVT_BUTTON, wxCommandEventHandler(CSymbolParserRegexPage::OnRemove),
                       nullptr, this);
}

void CSymbolParserRegexPage::Clear()
{
    // Only the rows go; the two columns stay, so Add can refill the list straight away.
    m_pList->DeleteAllItems();
}

void CSymbolParserRegexPage::Add(const wxString& type, const wxString& regex)
{
    // The item count is one past the last row, so the pair is appended: with 3 rows it goes in at
    // index 3. The second cell is set through the index InsertItem returns, because the row must
    // exist first.
    const long row = m_pList->InsertItem(m_pList->GetItemCount(), type);
    m_pList->SetItem(row, 1, regex);
}

void CSymbolParserRegexPage::Get(std::vector<Pair>& pairs) const
{
    pairs.clear();
    const long rows = m_pList->GetItemCount();
    for (long row = 0; row < rows; ++row)
        pairs.emplace_back(Cell(row, 0), Cell(row, 1));
}

long CSymbolParserRegexPage::FirstSelected() const
{
    // Starting from -1 includes row 0 in the search. The result is -1 without a selection, which
    // both callers test before using it.
    return m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

wxString CSymbolParserRegexPage::Cell(long row, int column) const
{
    return m_pList->GetItemText(row, column);
}

void CSymbolParserRegexPage::OnAdd(wxCommandEvent& /*event*/)
{
    CRegexDlg dialog(this, wxID_ANY, DialogTitle(), wxDefaultPosition, kDialogSize);
    if (dialog.ShowModal() == wxID_OK)
        Add(dialog.GetType(), dialog.GetRegex());
}

void CSymbolParserRegexPage::OnModify(wxCommandEvent& /*event*/)
{
    const long row = FirstSelected();
    if (row == -1)
        return;
    CRegexDlg dialog(this, wxID_ANY, DialogTitle(), wxDefaultPosition, kDialogSize);
    dialog.Initialize(Cell(row, 0), Cell(row, 1));
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_pList->SetItem(row, 1, dialog.GetRegex());
    m_pList->SetItem(row, 0, dialog.GetType());
}

void CSymbolParserRegexPage::OnRemove(wxCommandEvent& /*event*/)
{
    const long row = FirstSelected();
    if (row != -1)
        m_pList->DeleteItem(row);
}
