/*
 * Collects the files that plugins add and shows those whose name contains the filter text. An
 * added path first waits in a queue; idle slices or a refresh move it into the entries, where a
 * hash set of indexes turns duplicates away. ShowRows then builds the rows, which are themselves
 * indexes into the entries, so whatever shifts or empties the entries must also rebuild or clear
 * the rows. Activating a row and the end of the timer's wait are passed on to plugins as fired
 * points.
 */
#include "workspace/FilelistView.h"

#include <algorithm>
#include <cmath>
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "panes/TextCtrl.h"
#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "workspace/ListCtrlOperator.h"

namespace
{
size_t NameStart(const wxString& path)
{
    // For /a/b.c the last separator is at 2, so the name starts at 3; a path without separators is
    // all name.
    const size_t slash = path.find_last_of(wxFileName::GetPathSeparators());
    return slash == wxString::npos ? 0 : slash + 1;
}

wxString SizeText(const SFileEntry& entry)
{
    if (entry.facts.known)
        return wxString::Format(wxT("%lld"), entry.facts.size);
    // Keeps the toolkit from reporting an error for a file that is gone by now; the cell shows -1
    // instead.
    wxLogNull quiet;
    const wxULongLong size = wxFileName::GetSize(entry.path);
    return size == wxInvalidSize ? wxString(wxT("-1")) : size.ToString();
}

// A time that cannot be read leaves the cell empty.
wxString DateText(const SFileEntry& entry)
{
    if (entry.facts.known)
        return wxDateTime(static_cast<time_t>(entry.facts.modified)).Format(wxT("%Y-%m-%d"));
    wxLogNull quiet;
    const wxDateTime modified = wxFileName(entry.path).GetModificationTime();
    return modified.IsValid() ? modified.Format(wxT("%Y-%m-%d")) : wxString();
}

// A number from Lua that is a whole number a file's size or time can be.
bool IsWhole(double value)
{
    // The range is tested first because casting NaN or a number too large for long long is
    // undefined; NaN fails the comparisons. Then 2.5 casts to 2 and is refused, while 2.0 passes.
    return value >= -9.0e15 && value <= 9.0e15 && value == static_cast<double>(static_cast<long long>(value));
}
}

// ---- the list ----

CFileListCtrl::CFileListCtrl(wxWindow* parent, const std::vector<std::string>& tags,
                             const std::vector<SFileEntry>& entries, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxListCtrl(parent, id, pos, size, style, validator, name), m_tags(tags), m_entries(entries)
{
}

void CFileListCtrl::Update(const wxString& filter)
{
    m_filtered.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const SFileEntry& entry = m_entries[i];
        // The search starts at the name but looks in the full path: in /src/a.c the name starts at
        // 5, so the filter "src" does not match its folder.
        if (filter.empty() || entry.path.find(filter, entry.nameStart) != wxString::npos)
            m_filtered.push_back(i);
    }
    // A virtual list holds no rows of its own, so its count has to follow m_filtered after each
    // change.
    SetItemCount(static_cast<long>(m_filtered.size()));
}

long CFileListCtrl::RowOf(const wxString& path) const
{
    for (size_t row = 0; row < m_filtered.size(); ++row)
        if (m_entries[m_filtered[row]].path == path)
            return static_cast<long>(row);
    return -1;
}

void CFileListCtrl::ClearRows()
{
    m_filtered.clear();
    SetItemCount(0);
}

const SFileEntry& CFileListCtrl::GetVirtualPath(long row) const
{
    // Static, because a reference to it is returned and has to outlive the call.
    static const SFileEntry none{wxString(), 0, 0, SFileFacts()};
    if (m_filtered.empty())
        return none;
    const bool inside = row >= 0 && static_cast<size_t>(row) < m_filtered.size();
    return m_entries[m_filtered[inside ? static_cast<size_t>(row) : 0]];
}

wxString CFileListCtrl::OnGetItemText(long row, long column) const
{
    // GetVirtualPath answers the first row's entry for a row out of range, which would paint that
    // file's text in a wrong row.
    if (row < 0 || static_cast<size_t>(row) >= m_filtered.size())
        return wxString();
    const SFileEntry& entry = GetVirtualPath(row);
    switch (column)
    {
    case 0:
    {
        // /src/a.c is shown as a.c(/src).
        const wxFileName file(entry.path);
        return CLuaText::ForLabel(file.GetFullName() + wxT("(") + file.GetPath(wxPATH_GET_VOLUME) + wxT(")"));
    }
    case 1:
        return SizeText(entry);
    case 2:
        return DateText(entry);
    default:
        return wxString();
    }
}

int CFileListCtrl::OnGetItemImage(long) const
{
    return -1;
}

int CFileListCtrl::OnGetItemColumnImage(long, long) const
{
    return -1;
}

wxItemAttr* CFileListCtrl::OnGetItemAttr(long) const
{
    return nullptr;
}

// ---- the view ----

wxBEGIN_EVENT_TABLE(CFilelistView, wxPanel)
    EVT_IDLE(CFilelistView::OnIdle)
    EVT_KEY_DOWN(CFilelistView::OnKeyDown)
    EVT_TEXT_ENTER(wxID_ANY, CFilelistView::OnTextEnter)
    EVT_TEXT(wxID_ANY, CFilelistView::OnTextUpdated)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, CFilelistView::OnItemActivated)
wxEND_EVENT_TABLE()

CFilelistView::CFilelistView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_known(0, SEntryHash{&m_entries}, SEntryEqual{&m_entries}), m_caption(caption), m_again(this)
{
    CreateGUI();
    // Bound to the timer's own id, so that no other timer's event ends up in OnLookAgain.
    Bind(wxEVT_TIMER, &CFilelistView::OnLookAgain, this, m_again.GetId());
}

void CFilelistView::CreateGUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_filter = new CTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                             wxDefaultValidator, wxT("text"));
    sizer->Add(m_filter, 0, wxEXPAND | wxALL, 2);
    // The virtual style makes the toolkit ask OnGetItemText for each cell it shows. Single
    // selection matters too: CListCtrlOperator only sets the new row's state and relies on the
    // list to drop the old one.
    m_list = new CFileListCtrl(this, m_tags, m_entries, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL, wxDefaultValidator, wxT("listCtrl"));
    m_list->InsertColumn(0, _("File Name"), wxLIST_FORMAT_LEFT, 300);
    m_list->InsertColumn(1, _("Size"), wxLIST_FORMAT_LEFT);
    m_list->InsertColumn(2, _("Modified"), wxLIST_FORMAT_LEFT);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 2);
}

void CFilelistView::SetFocus()
{
    m_filter->SetFocus();
}

unsigned CFilelistView::TagIndex(const std::string& tag)
{
    if (m_hasLastTag && tag == m_lastTag)
        return m_lastTagIndex;
    const auto found = std::find(m_tags.begin(), m_tags.end(), tag);
    // For a tag not found this is the table's size, which is just the index push_back gives it:
    // with two tags known, a third gets 2. Indexes stay valid because tags are never erased, not
    // even by Clear.
    m_lastTagIndex = static_cast<unsigned>(found - m_tags.begin());
    if (found == m_tags.end())
        m_tags.push_back(tag);
    m_lastTag = tag;
    m_hasLastTag = true;
    return m_lastTagIndex;
}

void CFilelistView::Add(const std::string& path, const std::string& tag)
{
    Wait({path, TagIndex(tag), SFileFacts()});
}

void CFilelistView::AddFile(const std::string& path, const std::string& tag, double size, double modified)
{
    // Facts that no file can have are not shown: the file is looked at.
    SFileFacts facts;
    // A negative size is refused, but a negative time is accepted: it lies before the epoch.
    facts.known = IsWhole(size) && size >= 0 && IsWhole(modified);
    if (facts.known)
    {
        facts.size = static_cast<long long>(size);
        facts.modified = static_cast<long long>(modified);
    }
    Wait({path, TagIndex(tag), facts});
}

void CFilelistView::Wait(SWaitingFile file)
{
    // One wake-up is enough for a whole run of adds, since OnIdle asks for further idle events
    // itself while files wait.
    if (m_waiting.empty())
        wxWakeUpIdle();
    m_waiting.push_back(std::move(file));
}

void CFilelistView::Keep(const SWaitingFile& file)
{
    const wxString wide = CLuaText::PathToWx(file.path);
    if (!file.facts.known && !wxFileName::FileExists(wide))
        return;
    // The set hashes and compares through m_entries, so the entry must be in place before its
    // index is inserted. When path and tag are already known the insert fails and the entry is
    // taken off again.
    m_entries.push_back({wide, file.tag, NameStart(wide), file.facts});
    if (!m_known.insert(m_entries.size() - 1).second)
        m_entries.pop_back();
}

bool CFilelistView::TakeWaiting(bool oneSlice)
{
    // `taken` counts the files kept in this call. A slice ends before the 501st file, and the
    // clock is read before the 32nd, the 64th and so on. Exactly 500 waiting files empty the queue
    // first and answer true.
    const auto end = std::chrono::steady_clock::now() + kSliceTime;
    for (size_t taken = 0; !m_waiting.empty(); ++taken)
    {
        // The clock is read every few files: a look is a few microseconds.
        if (oneSlice && (taken == kSliceFiles || (taken % 32 == 31 && std::chrono::steady_clock::now() > end)))
            return false;
        // Keep reads the front element by reference, so it is popped only afterwards.
        Keep(m_waiting.front());
        m_waiting.pop_front();
    }
    return true;
}

void CFilelistView::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_waiting.empty())
        return;
    if (!TakeWaiting(true))
    {
        // Without this the rest would wait until some other event brings the next idle time.
        event.RequestMore();
        return;
    }
    // Files added without a call of UpdateList are kept but stay out of the rows.
    if (m_refreshWanted)
        ShowRows();
}

void CFilelistView::Remove(const std::string& path, const std::string& tag)
{
    // Removals are rare: what waits is kept first, in the order it came.
    TakeWaiting(false);
    // Not looked up with TagIndex, which would add an unknown tag to the table.
    const auto tagFound = std::find(m_tags.begin(), m_tags.end(), tag);
    if (tagFound == m_tags.end())
        return;
    const unsigned index = static_cast<unsigned>(tagFound - m_tags.begin());
    const wxString wide = CLuaText::PathToWx(path);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const SFileEntry& entry) {
        return entry.tag == index && entry.path == wide;
    });
    if (found == m_entries.end())
        return;
    // The set indexes the entries: it is made again for their new places.
    m_entries.erase(found);
    m_known.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_known.insert(i);
    // The rows still hold the old indexes, which are one too high behind the erased entry.
    UpdateList();
}

void CFilelistView::Clear()
{
    // Read before the rows go. A path remembered earlier and not yet used by ShowRows is kept.
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected >= 0 && m_reselect.empty())
        m_reselect = m_list->GetVirtualPath(selected).path;
    m_waiting.clear();
    m_refreshWanted = false;
    m_entries.clear();
    m_known.clear();
    m_list->ClearRows();
}

void CFilelistView::UpdateList()
{
    // When one slice does not empty the queue, the flag leaves the refresh to OnIdle.
    m_refreshWanted = !TakeWaiting(true);
    if (!m_refreshWanted)
        ShowRows();
}

void CFilelistView::LookAgainIn(double milliseconds)
{
    // NaN has to be caught apart, as clamp would let it through to the cast. 5 becomes 10 and
    // 90000 becomes 60000.
    const double wait = std::isnan(milliseconds) ? 10.0 : std::clamp(milliseconds, 10.0, 60000.0);
    m_again.StartOnce(static_cast<int>(wait));
}

void CFilelistView::OnLookAgain(wxTimerEvent&)
{
    CFiredPoint(ExtensionPoints::kFilelistLookAgain).Call();
}

void CFilelistView::ShowRows()
{
    m_refreshWanted = false;
    // Held until Thaw, so that the half-built state between new rows and new selection is not
    // painted.
    m_list->Freeze();
    m_list->Update(m_filter->GetValue());
    // A remembered path that the filter hides gives -1, and the first row is selected instead. The
    // path is used once: later refreshes, such as those from typing, start at the first row again.
    const long kept = m_reselect.empty() ? -1 : m_list->RowOf(m_reselect);
    m_reselect.clear();
    if (kept >= 0)
    {
        m_list->SetItemState(kept, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(kept);
    }
    else if (m_list->GetItemCount() > 0)
        CListCtrlOperator(m_list).SelectFirst();
    m_list->Thaw();
}

void CFilelistView::OnKeyDown(wxKeyEvent& event)
{
    if (!CListCtrlOperator(m_list).SteerByKey(event.GetKeyCode(), m_filter))
        event.Skip();
}

// Enter activates the selected row (the first with none selected) as a
// double-click would, then empties the filter.
void CFilelistView::OnTextEnter(wxCommandEvent& event)
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, m_list->GetId());
    activated.SetEventObject(m_list);
    activated.m_itemIndex = row;
    if (row >= 0)
    {
        activated.m_item.SetId(row);
        activated.m_item.SetMask(wxLIST_MASK_STATE | wxLIST_MASK_DATA);
        activated.m_item.SetStateMask(static_cast<long>(~0u));
        m_list->GetItem(activated.m_item);
    }
    // The handlers run before this returns. The filter must be emptied after it, because SetValue
    // raises a text event that rebuilds the rows, and `row` would then mean another file.
    m_list->GetEventHandler()->ProcessEvent(activated);
    m_filter->SetValue(wxEmptyString);
    event.Skip();
}

void CFilelistView::OnTextUpdated(wxCommandEvent& event)
{
    UpdateList();
    event.Skip();
}

void CFilelistView::OnItemActivated(wxListEvent& event)
{
    event.Skip();
    // An index of -1, as OnTextEnter sends with nothing selected, is answered with the first row
    // below; without rows there is no file to hand over.
    if (m_list->GetItemCount() == 0)
        return;
    // A string of its own, so a plugin that clears the list while it is called does not take the
    // path away.
    const std::string path = CLuaText::PathToLua(m_list->GetVirtualPath(event.GetIndex()).path);
    CFiredPoint(ExtensionPoints::kFilelistActivated).Call(path);
}
