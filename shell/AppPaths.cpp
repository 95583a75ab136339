#include "shell/AppPaths.h"

#include <cstdlib>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString CAppPaths::ExeDirectory()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPath(wxPATH_GET_VOLUME);
}

wxString CAppPaths::UserDataDir()
{
    wxString base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        base = wxString(xdg, wxConvLibc);
    else
        base = wxGetHomeDir() + wxT("/.local/share");
    return base + wxT("/Quillmere");
}

bool CAppPaths::EnsureUserDataDir()
{
    const wxString dir = UserDataDir();
    return wxFileName::DirExists(dir) || wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
}

wxString GetExeDirectory()
{
    return CAppPaths::ExeDirectory();
}

std::string GetInstallPath()
{
    return std::string(GetExeDirectory().mb_str(wxConvLibc));
}
