#include "panes/TextCtrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTextCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(CTextCtrl, wxTextCtrl)
    EVT_KEY_DOWN(CTextCtrl::OnKeyDown)
wxEND_EVENT_TABLE()

namespace
{
// Keys that GTK would turn into a focus move out of a single-line box.
bool StopsAtTheBox(int keyCode)
{
    return keyCode == WXK_UP || keyCode == WXK_DOWN || keyCode == WXK_NUMPAD_UP || keyCode == WXK_NUMPAD_DOWN;
}
}

CTextCtrl::CTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                     long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
{
}

void CTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    // The parent window itself, not a handler pushed onto it, sees the key.
    if (wxWindow* parent = GetParent())
        parent->wxEvtHandler::ProcessEvent(event);
    event.Skip(!StopsAtTheBox(event.GetKeyCode()));
}
