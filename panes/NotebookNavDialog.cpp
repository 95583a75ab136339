/*
 * Lets the user pick a notebook tab from a modal list while Ctrl is held. Construction fills the
 * list from the book's history and starts a timer; key, navigation and double-click events then
 * move the highlight through Step or end the dialog through CloseDialog. The row-to-tab map filled
 * at the start turns the final row into the chosen tab, which can be read once the modal loop has
 * returned.
 */
#include "panes/NotebookNavDialog.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "base/DialogEscape.h"
#include "panes/Notebook.h"
#include "panes/NotebookTab.h"

CNotebookNavDialog::CNotebookNavDialog(wxWindow* parent)
    : wxDialog()
    , m_listBox(nullptr)
    , m_selectedItem(-1)
    , m_chosenTab(nullptr)
{
    Create(parent);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Layout();
    Centre(wxBOTH);
    m_ctrlWatch.SetOwner(this);
    Bind(wxEVT_TIMER, &CNotebookNavDialog::OnCtrlWatch, this);
    // Ticks that come before the dialog is modal do nothing, because CloseDialog returns early
    // then.
    m_ctrlWatch.Start(50);
}

CNotebookNavDialog::~CNotebookNavDialog()
{
    m_ctrlWatch.Stop();
}

void CNotebookNavDialog::Create(wxWindow* parent)
{
    wxDialog::Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRAISED_BORDER,
                     wxT("dialog"));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_listBox = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(300, 200), 0, nullptr,
                              wxLB_SINGLE | wxBORDER_NONE, wxDefaultValidator, wxT("listBox"));
    sizer->Add(m_listBox, 1, wxEXPAND, 0);
    SetSizer(sizer);
    m_listBox->Bind(wxEVT_KEY_UP, &CNotebookNavDialog::OnKeyUp, this);
    m_listBox->Bind(wxEVT_NAVIGATION_KEY, &CNotebookNavDialog::OnNavigationKey, this);
    m_listBox->Bind(wxEVT_LISTBOX_DCLICK, &CNotebookNavDialog::OnItemSelected, this);
    // Tab key-downs never reach the list as navigation events here: they are
    // taken before the toolkit moves the focus.
    Bind(wxEVT_CHAR_HOOK, &CNotebookNavDialog::OnCharHook, this);
    CDialogEscape::BackOutOf(*this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    SetBackgroundColour(face);
    m_listBox->SetBackgroundColour(face);
    // The cast is unchecked, so the parent handed to the constructor has to be a CNotebook.
    PopulateListControl(static_cast<CNotebook*>(parent));
    m_listBox->SetFocus();
}

void CNotebookNavDialog::PopulateListControl(CNotebook* book)
{
    m_tabsIndex.clear();
    for (CNotebookTab* tab : book->GetHistory())
        m_tabsIndex[m_listBox->Append(tab->GetText())] = tab;
    if (m_listBox->IsEmpty())
        return;
    m_listBox->SetSelection(0);
    // Moves the highlight from row 0 to row 1; with a single tab it wraps back to row 0.
    Step(true);
}

void CNotebookNavDialog::Step(bool forward)
{
    const int count = static_cast<int>(m_listBox->GetCount());
    if (count == 0)
        return;
    // Without a selection this is -1: forward then gives row 0 and backward the last row. With
    // three rows, forward from 2 gives 0 and backward from 0 gives 2.
    const int current = m_listBox->GetSelection();
    int next;
    if (forward)
        next = current + 1 >= count ? 0 : current + 1;
    else
        next = current <= 0 ? count - 1 : current - 1;
    m_listBox->SetSelection(next);
}

void CNotebookNavDialog::OnNavigationKey(wxNavigationKeyEvent& event)
{
    Step(event.GetDirection());
}

void CNotebookNavDialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB && event.ControlDown())
        Step(!event.ShiftDown());
    else
        event.Skip();
}

void CNotebookNavDialog::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_CONTROL)
        CloseDialog();
}

void CNotebookNavDialog::OnItemSelected(wxCommandEvent&)
{
    CloseDialog();
}

void CNotebookNavDialog::OnCtrlWatch(wxTimerEvent&)
{
    if (!wxGetKeyState(WXK_CONTROL))
        CloseDialog();
}

void CNotebookNavDialog::CloseDialog()
{
    if (!IsModal())
        return;
    // A further tick must not try to end the modal loop a second time.
    m_ctrlWatch.Stop();
    m_selectedItem = m_listBox->GetSelection();
    // An empty list gives -1, which no entry has, so the choice stays null.
    const auto found = m_tabsIndex.find(m_selectedItem);
    m_chosenTab = found == m_tabsIndex.end() ? nullptr : found->second;
    EndModal(wxID_OK);
}
