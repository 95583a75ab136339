#pragma once

#include <string>
#include <wx/listctrl.h>

// The symbol outline of the current editor; plugins fill it.
class CSymbolView : public wxListCtrl
{
public:
    explicit CSymbolView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }

    // Refills the outline from the plugins' XML; ignored until the view is
    // built.
    void Update(const std::string&) {}
    using wxListCtrl::Update;
};
