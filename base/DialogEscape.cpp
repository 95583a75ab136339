#include "base/DialogEscape.h"

#include <wx/dialog.h>

void CDialogEscape::BackOutOf(wxDialog& dialog)
{
    // The close box presses the escape button, or the OK button while the
    // escape id is left to the toolkit.
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || event.AltDown() || event.MetaDown())
        {
            event.Skip();
            return;
        }
        dialog.Close();
    });
}
