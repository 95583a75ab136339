#include "base/FileHistoryStore.h"

#include <cstdio>
#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "base/AppPaths.h"
#include "base/FileAside.h"
#include "base/RegularFile.h"
#include "platform/LuaText.h"

namespace
{
const wxChar* const kVendor = wxT("Vantrel Software");

void ReportFailedSave(const wxString& file)
{
    std::fprintf(stderr, "Quillmere: the recent list could not be written to %s\n",
                 static_cast<const char*>(file.fn_str()));
}

// The toolkit's keys, "file1" on, numbered without gaps. Reading stops at
// the first empty or missing entry, so an empty entry is never written: it
// would hide every entry after it at the next start.
void WriteEntries(const wxFileHistory& history, wxConfigBase& config)
{
    int key = 1;
    for (size_t i = 0; i < history.GetCount(); ++i)
    {
        const wxString file = history.GetHistoryFile(i);
        if (!file.empty())
            config.Write(wxString::Format(wxT("file%d"), key++), file);
    }
}
}

// The store is read from bytes measured first: a list of a few paths never
// needs megabytes, and a pipe in its place would hold the start.
void LoadFileHistory(wxFileHistory& history, const wxString& application)
{
    wxLogNull quiet;
    const std::string path = CLuaText::PathToLua(CAppPaths::UserConfigFile(application));
    if (CFileAside::SetAsideWhenOversized(path, _("Your list of recent files")))
        return;
    std::string bytes;
    if (CRegularFile::Read(path, bytes, CFileAside::kLargestKeptFile) != CRegularFile::EResult::Read)
        return;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxFileConfig config(stream);
    // The entries are file names: "$HOME" or "$(x)" in one is part of the name.
    config.SetExpandEnvVars(false);
    history.Load(config);
}

// wxFileConfig writes through a temporary file renamed over the old one.
bool SaveFileHistory(wxFileHistory& history, const wxString& application)
{
    wxLogNull quiet;
    const wxString path = CAppPaths::UserConfigFile(application);
    const wxFileName file(path);
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL))
    {
        ReportFailedSave(path);
        return false;
    }
    wxFileConfig config(application, kVendor, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config.DeleteAll();
    WriteEntries(history, config);
    if (config.Flush())
        return true;
    ReportFailedSave(path);
    return false;
}
