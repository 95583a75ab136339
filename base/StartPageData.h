#pragma once

#include <wx/clntdata.h>
#include <wx/string.h>

// A request to open a file or a solution, or to create a solution. It travels
// as the client data of the frame's "link_action" menu command; the frame's
// handler deletes it once the action is done.
struct StartPageData : public wxClientData
{
    StartPageData() = default;
    StartPageData(const wxString& n, const wxString& path, const wxString& act)
        : name(n), file_path(path), action(act)
    {
    }

    wxString name;
    wxString file_path;
    wxString action;
};
