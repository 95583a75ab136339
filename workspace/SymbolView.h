#pragma once

#include <wx/listctrl.h>

// The symbol outline of the current editor; plugins fill it.
class CSymbolView : public wxListCtrl
{
public:
    explicit CSymbolView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
