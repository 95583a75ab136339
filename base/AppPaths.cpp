#include "base/AppPaths.h"

#include <cstdlib>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "base/TestHooks.h"
#include "platform/LuaText.h"

// The program's own path, read in the file-name encoding: the toolkit reads
// it in the locale's, which under the plain C locale cannot hold a folder
// with other characters (and then falls back to the command's relative path).
wxString CAppPaths::ExeDirectory()
{
    if (!TestHooks().programDirectory.empty())
        return TestHooks().programDirectory;
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    wxString path;
    if (length > 0)
        path = wxString(buffer, *wxConvFileName, static_cast<size_t>(length));
    if (path.empty())
        path = wxStandardPaths::Get().GetExecutablePath();
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME);
}

namespace
{
// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
wxString XdgFolder(const char* variable, const wxString& fallback)
{
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return wxString(xdg, *wxConvFileName);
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
    return wxFileName::DirExists(dir) || wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
}

wxString GetExeDirectory()
{
    return CAppPaths::ExeDirectory();
}

std::string GetInstallPath()
{
    return CLuaText::PathToLua(GetExeDirectory());
}
