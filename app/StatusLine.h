#pragma once

#include <wx/statusbr.h>

// The frame's status line: field 0 carries messages, field 1 the caret's
// place. A field is written only when its text changes (the toolkit
// compares it). The caret field is drawn with the window's next paint: the
// toolkit's status bar repaints itself on the spot, which on every key that
// moves the caret painted the window before the typed character showed. A
// message is still shown at once, as it may precede a long operation.
class CStatusLine : public wxStatusBar
{
public:
    CStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int number) override;
};
