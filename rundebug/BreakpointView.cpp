/*
 * Shows breakpoints as rows of a report list and finds them again by a key built from file and
 * line. The list and m_keys are parallel: adding, deleting and clearing change both, so an index
 * into one is an index into the other. Removing, enabling and disabling go through FindRow first,
 * while the process column is written for all rows at once.
 */
#include "rundebug/BreakpointView.h"

#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

#include "panes/PaneImage.h"
#include "platform/LuaText.h"
#include "rundebug/ReportList.h"

namespace
{
constexpr int kMarkerSize = 12;

wxImageList* MarkerImages()
{
    // The add order must match kEnabledImage (0) and kDisabledImage (1), since rows pick their
    // marker by index.
    auto* images = new wxImageList(kMarkerSize, kMarkerSize, true);
    // A missing marker leaves its rows without a picture; the blank keeps the
    // other marker at its index.
    for (const wxChar* name : {wxT("/rc/image/marker/breakpoint.png"), wxT("/rc/image/marker/invalid_breakpoint.png")})
        images->Add(LoadListImage(name, kMarkerSize, kMarkerSize));
    return images;
}
}

CBreakpointView::CBreakpointView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    using ReportList::kDefaultWidth;
    m_list = ReportList::Create(this, {{wxTRANSLATE("Name"), 200},
                                       {wxTRANSLATE("Condition"), 100},
                                       {wxTRANSLATE("Hit Count"), kDefaultWidth},
                                       {wxTRANSLATE("Process"), 400}});
    // AssignImageList hands ownership to the list control, so the images are not deleted here.
    m_list->AssignImageList(MarkerImages(), wxIMAGE_LIST_SMALL);
}

wxString CBreakpointView::RowKey(const std::string& file, long line)
{
    const wxFileName path(CLuaText::PathToWx(file), wxPATH_NATIVE);
    return path.GetFullName() + _(" , line ") + wxString::Format(wxT("%ld"), line) + _(" , in ") +
           path.GetPath(wxPATH_GET_VOLUME, wxPATH_NATIVE);
}

std::string CBreakpointView::KeyBytes(const std::string& file, long line)
{
    return CLuaText::PathToLua(RowKey(file, line));
}

void CBreakpointView::AddBreakpoint(const std::string& file, long line, long hitCount, const std::string& condition)
{
    // Inserting at the item count puts the row last, matching the push_back on m_keys.
    const long row = m_list->InsertItem(m_list->GetItemCount(), CLuaText::ForRow(RowKey(file, line)), kEnabledImage);
    m_keys.push_back(KeyBytes(file, line));
    m_list->SetItem(row, 1, CLuaText::RowFromLua(condition));
    m_list->SetItem(row, 2, wxString::Format(wxT("%ld"), hitCount));
}

long CBreakpointView::FindRow(const std::string& file, long line) const
{
    const std::string key = KeyBytes(file, line);
    // The search stops at the first match, so of two equal breakpoints the upper one is removed or
    // changed.
    for (size_t row = 0; row < m_keys.size(); ++row)
        if (m_keys[row] == key)
            return static_cast<long>(row);
    return -1;
}

void CBreakpointView::DeleteRow(long row)
{
    // The row must come from a successful FindRow: erasing at begin() - 1 would be undefined.
    m_list->DeleteItem(row);
    m_keys.erase(m_keys.begin() + row);
}

bool CBreakpointView::RemoveBreakpoint(const std::string& file, long line)
{
    const long row = FindRow(file, line);
    if (row < 0)
        return false;
    DeleteRow(row);
    return true;
}

bool CBreakpointView::DisableBreakpoint(const std::string& file, long line)
{
    const long row = FindRow(file, line);
    // A missing breakpoint gives -1, which short-circuits to false before the list is touched.
    return row >= 0 && m_list->SetItemImage(row, kDisabledImage);
}

bool CBreakpointView::EnableBreakpoint(const std::string& file, long line)
{
    const long row = FindRow(file, line);
    return row >= 0 && m_list->SetItemImage(row, kEnabledImage);
}

void CBreakpointView::ClearAllBreakpoints()
{
    m_list->DeleteAllItems();
    m_keys.clear();
}

void CBreakpointView::SetColumnOfAll(long column, const wxString& text)
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetItem(row, column, text);
}

void CBreakpointView::SetProcess(const std::string& name)
{
    SetColumnOfAll(3, CLuaText::RowFromLua(name));
}

void CBreakpointView::ClearProcess()
{
    SetColumnOfAll(3, wxString());
}
