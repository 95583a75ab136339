#pragma once

#include <string>
#include <wx/string.h>

// Where the program's files live: the program directory (resources, plugins,
// catalogs, Lua modules) and the per-user data directory (settings, schemes,
// shortcuts).
class CAppPaths
{
public:
    // Folder of the running executable, without a trailing separator.
    static wxString ExeDirectory();

    // $XDG_DATA_HOME/Quillmere, or ~/.local/share/Quillmere when the variable
    // is unset or not absolute.
    static wxString UserDataDir();

    // Creates the user data directory (and its parents) when missing,
    // without a word: a folder that cannot be made is its caller's to tell
    // (errno says why), never the toolkit's log window's.
    static bool EnsureUserDataDir();
    // The same for any folder, made private (0700) where it is new.
    static bool EnsureFolder(const wxString& folder);

    // The user's configuration store of one application of the vendor:
    // $XDG_CONFIG_HOME (or ~/.config)/Vantrel Software/<application>.conf.
    // The recent-file and recent-solution lists live there.
    static wxString UserConfigFile(const wxString& application);
};

// The program's free functions for its own folder.
wxString GetExeDirectory();
std::string GetInstallPath();
