/*
 * Shows variables in a four-column report list; Add appends a row through ReportList, and Clear
 * removes the rows but leaves the columns.
 */
#include "rundebug/VariableView.h"

#include "rundebug/ReportList.h"

CVariableView::CVariableView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    using ReportList::kDefaultWidth;
    // The list is a child window of this panel and is destroyed with it, so m_list is not deleted
    // here.
    m_list = ReportList::Create(this, {{wxTRANSLATE("Variable"), 100},
                                       {wxTRANSLATE("Value"), 150},
                                       {wxTRANSLATE("Type"), kDefaultWidth},
                                       {wxTRANSLATE("Scope"), kDefaultWidth}});
}

void CVariableView::Add(const std::string& variable, const std::string& value, const std::string& type,
                        const std::string& scope)
{
    ReportList::Append(m_list, {&variable, &value, &type, &scope});
}

void CVariableView::Clear()
{
    m_list->DeleteAllItems();
}
