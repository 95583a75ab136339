#pragma once

#include <initializer_list>
#include <string>
#include <wx/listctrl.h>

// The one-list panels of the Debug pane: a report list with single selection
// filling its panel, and rows appended from the plugins' texts. A row shows
// every byte it was given (CLuaText): a byte the code page cannot read as a
// visible box, a control character as its picture.
namespace ReportList
{
constexpr int kDefaultWidth = -1;

struct Column
{
    const char* heading;  // marked with wxTRANSLATE, translated when the list is made
    int width;            // kDefaultWidth: the list's default column width
};

// Makes the list in panel (id -1, name "listCtrl") inside a vertical box
// sizer (proportion 1, expand, 2-pixel border) and adds the columns.
wxListCtrl* Create(wxWindow* panel, std::initializer_list<Column> columns);

// Appends a row with the texts in column order; returns its index.
long Append(wxListCtrl* list, std::initializer_list<const std::string*> texts, int image = -1);
}
