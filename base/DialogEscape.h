#pragma once

class wxDialog;

// Escape backs out of a dialog of the program as its close box does: the
// dialog ends with wxID_CANCEL (through its Cancel button when it has one of
// that id) and nothing it offers is applied.
//
// The toolkit's own Escape presses the button of id wxID_CANCEL or, failing
// one, the button of id wxID_OK, so a dialog with OK alone would apply its
// answer; a dialog whose buttons carry ids of their own stays open. Escape
// counts with Ctrl or Shift held too (the tab list is open while Ctrl is
// down); a key taken before the dialog's hook (a control that handles the
// key itself) is not seen here.
class CDialogEscape
{
public:
    static void BackOutOf(wxDialog& dialog);
};
