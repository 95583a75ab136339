/*
 * Lists stack frames in the order they are added, one row per call, until Clear empties the list.
 */
#include "rundebug/CallStackView.h"

#include "rundebug/ReportList.h"

CCallStackView::CCallStackView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    using ReportList::kDefaultWidth;
    // The column order here fixes the order in which Add must pass its texts.
    m_list = ReportList::Create(this, {{wxTRANSLATE("Nr"), kDefaultWidth},
                                       {wxTRANSLATE("Address"), kDefaultWidth},
                                       {wxTRANSLATE("Functions"), kDefaultWidth},
                                       {wxTRANSLATE("Line"), kDefaultWidth},
                                       {wxTRANSLATE("File"), 400}});
}

void CCallStackView::Add(const std::string& nr, const std::string& address, const std::string& function,
                         const std::string& file, const std::string& line)
{
    // Line and file swap places against the parameters: "main.c", "42" fills Line with 42 and File
    // with main.c.
    ReportList::Append(m_list, {&nr, &address, &function, &line, &file});
}

void CCallStackView::Clear()
{
    m_list->DeleteAllItems();
}
