/*
 * Turns symbol outline XML into a sorted, filtered list and reports the line of an activated entry
 * to extensions. Update parses into a spare vector and swaps it with m_entries; SortItems orders
 * that vector in place, and ShowRows has the list apply the filter and restores the selection. A
 * sort tool repeats the sort and the rebuild, a change of the filter text only the rebuild.
 * SaveSelection has to run before entries or rows change, since it reads the selected entry
 * through the current rows.
 */
#include "workspace/SymbolView.h"

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/PaneImage.h"
#include "panes/TextCtrl.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "base/IMainFrame.h"
#include "workspace/BrowseSymbolsDlg.h"
#include "workspace/ChoiceToolBar.h"
#include "workspace/ListCtrlOperator.h"
#include "workspace/SymbolListCtrl.h"
#include "workspace/SymbolOutlineReader.h"
#include "workspace/ViewLog.h"

// The event table below copies these ids while the statics are initialised in order, so they must
// stay defined above it; otherwise its entries would bind to 0.
const int CSymbolView::nAlphabetic = wxNewId();
const int CSymbolView::nType = wxNewId();
const int CSymbolView::nPosition = wxNewId();
const int CSymbolView::nBrowseSymbols = wxNewId();

wxBEGIN_EVENT_TABLE(CSymbolView, wxPanel)
    EVT_KEY_DOWN(CSymbolView::OnKeyDown)
    EVT_MENU(CSymbolView::nAlphabetic, CSymbolView::OnTool)
    EVT_MENU(CSymbolView::nPosition, CSymbolView::OnTool)
    EVT_MENU(CSymbolView::nType, CSymbolView::OnTool)
    EVT_MENU(CSymbolView::nBrowseSymbols, CSymbolView::OnBrowseSymbols)
    EVT_TEXT_ENTER(wxID_ANY, CSymbolView::OnTextEnter)
    EVT_TEXT(wxID_ANY, CSymbolView::OnTextUpdated)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, CSymbolView::OnItemActivated)
wxEND_EVENT_TABLE()

namespace
{
// The images by scope: index i is the picture of scope i.
const wxChar* const kSymbolImages[] = {
    wxT("method_public.png"), wxT("method_private.png"), wxT("method_protected.png"), wxT("class.png"),
    wxT("namespace.png"),     wxT("enum.png"),           wxT("typedef.png"),          wxT("preproc.png"),
    wxT("var_private.png"),   wxT("var_protected.png"),  wxT("var_public.png"),
};

// The texts are kept as untranslated literals that wxTRANSLATE only marks for the catalogue;
// wxGetTranslation looks them up when the tool is added.
struct SSortTool
{
    int id;
    const char* label;
    const char* tooltip;
    const char* help;
    const wxChar* image;
};
}

CSymbolView::CSymbolView(wxWindow* parent, const wxString& caption, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    CreateGUI();
}

void CSymbolView::CreateGUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* toolbar = new CChoiceToolBar(this);
    const SSortTool sortTools[] = {
        {nPosition, wxTRANSLATE("Sort by position"), wxTRANSLATE("Sort Symbols By Line"),
         wxTRANSLATE("Sorts the Symbol Window by line number"), wxT("/rc/image/Pane/linenumber.png")},
        {nAlphabetic, wxTRANSLATE("Sort by alphabetic"), wxTRANSLATE("Sort Symbols By Alphabetic"),
         wxTRANSLATE("Sort the Symbol Window by symbol name in alphabetic order"), wxT("/rc/image/Pane/alphabetic.png")},
        {nType, wxTRANSLATE("Sort by type"), wxTRANSLATE("Sort Symbols By Type"),
         wxTRANSLATE("Sort the Symbol Window by symbol type"), wxT("/rc/image/Pane/type.png")},
    };
    for (const SSortTool& tool : sortTools)
        toolbar->AddChoice(tool.id, wxGetTranslation(tool.label), LoadPaneImage(tool.image),
                           wxGetTranslation(tool.tooltip), wxGetTranslation(tool.help));
    toolbar->AddSeparator();
    toolbar->AddTool(nBrowseSymbols, wxT("Browse Local Symbols"), LoadPaneImage(wxT("/rc/image/Pane/type.png")));
    toolbar->Finish();
    m_toolbar = toolbar;
    sizer->Add(m_toolbar, 0, wxEXPAND | wxALL, 2);

    m_filter = new CTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                             wxDefaultValidator, wxT("text"));
    sizer->Add(m_filter, 0, wxEXPAND | wxALL, 2);

    m_list = new CSymbolListCtrl(this, m_entries, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL, wxDefaultValidator, wxT("listCtrl"));
    m_list->AppendColumn(_("Symbol Name"), wxLIST_FORMAT_LEFT, 300);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 2);

    auto* images = new wxImageList(16, 16, true, 1);
    for (const wxChar* file : kSymbolImages)
        images->Add(LoadListImage(wxString(wxT("/rc/image/codecompletion/")) + file, 16, 16));
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    Layout();
}

void CSymbolView::SetFocus()
{
    m_filter->SetFocus();
}

void CSymbolView::Update(const std::string& xml)
{
    // Reading into m_incoming leaves the shown outline untouched on failure. A text without a root
    // is dropped silently, while a refused one is also logged.
    const EXmlRead read = CSymbolOutlineReader::Read(xml, m_incoming);
    if (read == EXmlRead::Refused)
        CViewLog::TooDeep(GetCaption());
    if (read != EXmlRead::Read)
        return;
    // Cleared so that ShowRows takes the first row when nothing is selected now, instead of
    // searching for an m_saved left from an earlier outline; SaveSelection sets it again if a row
    // is selected.
    m_reselect = false;
    // The rows name the old entries: what they select is taken before the
    // entries change.
    SaveSelection();
    m_entries.swap(m_incoming);
    SortItems();
    ShowRows();
    m_reselect = true;
}

void CSymbolView::Clear()
{
    m_entries.clear();
    m_list->SetItemCount(0);
}

void CSymbolView::SortItems()
{
    SortSymbolItems(m_entries, m_sortOrder);
}

void CSymbolView::UpdateItems()
{
    SaveSelection();
    ShowRows();
}

void CSymbolView::SaveSelection()
{
    const long selected = m_list->GetSelectedRow();
    // With no row selected the earlier m_saved stays. If a filter matches nothing and is then
    // shortened, the entry selected before can be found again.
    if (selected < 0)
        return;
    m_saved = m_list->GetVirtualItem(selected);
    m_reselect = true;
}

void CSymbolView::ShowRows()
{
    m_list->Freeze();
    m_list->Update(m_filter->GetValue());
    // With three rows shown and m_saved equal to the last, the search stops at 2. Without a match,
    // or with no rows, it reaches the count and becomes -1, which leads to SelectFirst. Among
    // equal entries the first one shown wins.
    long row = m_reselect ? 0 : -1;
    if (m_reselect)
    {
        const long count = static_cast<long>(m_list->GetShownCount());
        while (row < count && m_list->GetVirtualItem(row) != m_saved)
            ++row;
        if (row == count)
            row = -1;
    }
    if (row >= 0)
        m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    else
        CListCtrlOperator(m_list).SelectFirst();
    m_list->Thaw();
}

void CSymbolView::OnKeyDown(wxKeyEvent& event)
{
    if (!CListCtrlOperator(m_list).SteerByKey(event.GetKeyCode(), m_filter))
        event.Skip();
}

void CSymbolView::OnTool(wxCommandEvent& event)
{
    if (event.GetId() == nPosition)
        m_sortOrder = SORT_POSITION;
    else if (event.GetId() == nType)
        m_sortOrder = SORT_TYPE;
    else
        m_sortOrder = SORT_ALPHABETIC;
    // Sorting moves the entries under the rows, so the selected one is saved first; afterwards its
    // row number could name another entry.
    SaveSelection();
    SortItems();
    ShowRows();
}

void CSymbolView::OnBrowseSymbols(wxCommandEvent&)
{
    CBrowseSymbolsDlg dialog(GetMainFrameWindow(), wxID_ANY, _("Browse Local Symbols"), wxDefaultPosition,
                             wxSize(538, 461));
    dialog.ShowModal();
}

void CSymbolView::OnTextEnter(wxCommandEvent& event)
{
    // Enter in the box is passed on as an activation of the list, which travels up to
    // OnItemActivated. ProcessEvent returns only after the handlers ran, so the selected row is
    // read before the filter is emptied; SetValue then sends a text event that rebuilds the rows.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, m_list->GetId());
    activated.SetEventObject(m_list);
    activated.m_itemIndex = m_list->GetSelectedRow();
    m_list->GetEventHandler()->ProcessEvent(activated);
    m_filter->SetValue(wxEmptyString);
    event.Skip();
}

void CSymbolView::OnTextUpdated(wxCommandEvent& event)
{
    UpdateItems();
    event.Skip();
}

void CSymbolView::OnItemActivated(wxListEvent& event)
{
    const CFiredPoint activated(ExtensionPoints::kSymbolViewActivated);
    // The row comes from the list's selection, not from the event, and with none selected no
    // extension is called. An entry whose XML had no line attribute passes -1.
    const long row = m_list->GetSelectedRow();
    if (row >= 0)
        activated.Call(m_list->GetVirtualItem(row).line);
    event.Skip();
}
