#pragma once

#include <functional>
#include <wx/string.h>

class wxWindow;

// Every file dialog of the program goes through this one door, as message
// boxes go through CMessageBox, so that tests can answer them
// (STestHooks::fileChooser).
class CFileChooser
{
public:
    struct Request
    {
        wxString title;
        wxString wildcard;
        long style;   // wxFD_OPEN, wxFD_SAVE and their flags
    };

    // What a test answers with: receives the request and returns the chosen
    // path; an empty path is a cancelled dialog.
    using Interceptor = std::function<wxString(const Request& request)>;

    // Shows a modal file dialog (window name "filedlg") and returns the
    // chosen path, empty when the user cancelled.
    static wxString Choose(wxWindow* parent, const Request& request);
};
