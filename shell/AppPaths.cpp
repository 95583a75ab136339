/*
 * Works out where the program's own folder, the user's data folder and the configuration files
 * lie; apart from EnsureUserDataDir, which creates the data folder when needed, it just builds
 * paths.
 */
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

namespace
{
// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
wxString XdgFolder(const char* variable, const wxString& fallback)
{
    const char* xdg = std::getenv(variable);
    // A relative value is passed over like an unset one: XDG_DATA_HOME=data gives the folder below
    // home, while /data gives /data/Quillmere.
    if (xdg && xdg[0] == '/')
        return wxString(xdg, wxConvLibc);
    return wxGetHomeDir() + fallback;
}
}

wxString CAppPaths::UserDataDir()
{
    return XdgFolder("XDG_DATA_HOME", wxT("/.local/share")) + wxT("/Quillmere");
}

wxString CAppPaths::UserConfigFile(const wxString& application)
{
    return XdgFolder("XDG_CONFIG_HOME", wxT("/.config")) + wxT("/Vantrel Software/") + application + wxT(".conf");
}

bool CAppPaths::EnsureUserDataDir()
{
    const wxString dir = UserDataDir();
    // Folders created here, missing parents included, are open to the user alone (0700); a folder
    // that exists keeps its mode.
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
