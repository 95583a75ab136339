#pragma once

#include <wx/textctrl.h>

// A single-line filter box above a list: every key-down is handed to the
// parent window first, so the panel that owns the box can move the list's
// selection with Up and Down while the user keeps typing in the box.
//
// After the parent has seen it, every key goes on to the box's own handling
// except Up and Down: on GTK a single-line entry hands those to focus
// navigation, which would move the focus out of the box in the middle of
// moving through the list. They stop at the box instead (they move no caret
// in a single-line box anyway).
class CTextCtrl : public wxTextCtrl
{
public:
    // Uncreated, for creation by class name (resource files).
    CTextCtrl() = default;
    CTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
              const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

private:
    void OnKeyDown(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CTextCtrl);
    wxDECLARE_EVENT_TABLE();
};
