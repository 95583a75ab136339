#pragma once

#include <wx/string.h>

// What the navigation history needs of the editor: where the selected editor
// view stands, and moving there. The program's editor manager serves it;
// tests give their own.
class INavigationEditor
{
public:
    virtual ~INavigationEditor() = default;
    // The selected view's full path and caret position; false when no
    // editor view is selected (no tab, or the welcome page).
    virtual bool GetCurrentPlace(wxString& file, int& pos) = 0;
    // Selects or opens the file (a file that no longer exists is left alone)
    // and moves its caret to the position.
    virtual void Navigate(const wxString& file, int pos) = 0;
};
