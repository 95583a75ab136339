/*
 * Builds the report lists of the debug panels and appends rows to them; a panel keeps the pointer
 * that Create returns and passes it back to Append.
 */
#include "rundebug/ReportList.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "platform/LuaText.h"

namespace ReportList
{
wxListCtrl* Create(wxWindow* panel, std::initializer_list<Column> columns)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                                wxDefaultValidator, wxT("listCtrl"));
    sizer->Add(list, 1, wxEXPAND | wxALL, 2);
    panel->SetSizer(sizer);
    for (const Column& column : columns)
        list->AppendColumn(wxGetTranslation(column.heading), wxLIST_FORMAT_LEFT, column.width);
    return list;
}

long Append(wxListCtrl* list, std::initializer_list<const std::string*> texts, int image)
{
    const long row = list->InsertItem(list->GetItemCount(), wxString(), image);
    // The text at position n goes into column n, so callers must pass the texts in the order of
    // the columns given to Create.
    long column = 0;
    for (const std::string* text : texts)
        list->SetItem(row, column++, CLuaText::RowFromLua(*text));
    return row;
}
}
