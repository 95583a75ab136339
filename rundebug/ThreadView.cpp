/*
 * Shows threads in a three-column report list; Add appends a row through ReportList, and Clear
 * removes the rows but leaves the columns.
 */
#include "rundebug/ThreadView.h"

#include "rundebug/ReportList.h"

CThreadView::CThreadView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    using ReportList::kDefaultWidth;
    m_list = ReportList::Create(this, {{wxTRANSLATE("Active"), kDefaultWidth},
                                       {wxTRANSLATE("Number"), kDefaultWidth},
                                       {wxTRANSLATE("Information"), kDefaultWidth}});
}

void CThreadView::Add(const std::string& active, const std::string& number, const std::string& information)
{
    // The order must match the headings set in the constructor: active, number, information.
    ReportList::Append(m_list, {&active, &number, &information});
}

void CThreadView::Clear()
{
    m_list->DeleteAllItems();
}
