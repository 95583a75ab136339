/*
 * Loads and saves a recent-files list in a per-application configuration file, named by CAppPaths
 * for both directions so that they meet in the same place.
 */
#include "shell/FileHistoryStore.h"

#include <cstdio>
#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "shell/AppPaths.h"

namespace
{
const wxChar* const kVendor = wxT("Vantrel Software");

void ReportFailedSave(const wxString& file)
{
    std::fprintf(stderr, "Quillmere: the recent list could not be written to %s\n",
                 static_cast<const char*>(file.mb_str(wxConvLibc)));
}
}

void LoadFileHistory(wxFileHistory& history, const wxString& application)
{
    // Silences wx log messages until the function returns, so trouble with the file brings up no
    // message box.
    wxLogNull quiet;
    wxFileConfig config(application, kVendor, CAppPaths::UserConfigFile(application), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    history.Load(config);
}

// wxFileConfig writes through a temporary file renamed over the old one.
bool SaveFileHistory(wxFileHistory& history, const wxString& application)
{
    wxLogNull quiet;
    const wxString path = CAppPaths::UserConfigFile(application);
    const wxFileName file(path);
    // The folder has to exist before the configuration is written, and on a first run it may not.
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL))
    {
        ReportFailedSave(path);
        return false;
    }
    wxFileConfig config(application, kVendor, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Starts from an empty configuration, so the file ends up with just what the history writes.
    config.DeleteAll();
    history.Save(config);
    // Flush is called explicitly because the destructor's own flush could not report a failure.
    if (config.Flush())
        return true;
    ReportFailedSave(path);
    return false;
}
