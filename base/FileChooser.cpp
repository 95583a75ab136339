/*
 * Answers a request with a path from the test hook or a modal wxFileDialog.
 */
#include "base/FileChooser.h"

#include <wx/filedlg.h>

#include "base/TestHooks.h"

wxString CFileChooser::Choose(wxWindow* parent, const Request& request)
{
    // With a hook set, no dialog is built and the parent goes unused.
    if (TestHooks().fileChooser)
        return TestHooks().fileChooser(request);
    wxFileDialog dialog(parent, request.title, wxEmptyString, wxEmptyString, request.wildcard, request.style,
                        wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (dialog.ShowModal() != wxID_OK)
        return wxEmptyString;
    return dialog.GetPath();
}
