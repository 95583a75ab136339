#include "app/StatusLine.h"

CStatusLine::CStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
}

void CStatusLine::DoUpdateStatusText(int number)
{
    if (number == 0)
        return wxStatusBar::DoUpdateStatusText(number);
    wxRect field;
    if (GetFieldRect(number, field))
        RefreshRect(field);
}
