#include "base/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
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
    return EnsureFolder(UserDataDir());
}

bool CAppPaths::EnsureFolder(const wxString& folder)
{
    const std::string path(folder.fn_str());
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    // Each missing component from the top, as mkdir -p makes them.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

wxString GetExeDirectory()
{
    return CAppPaths::ExeDirectory();
}

std::string GetInstallPath()
{
    return CLuaText::PathToLua(GetExeDirectory());
}
