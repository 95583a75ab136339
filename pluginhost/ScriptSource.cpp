#include "pluginhost/ScriptSource.h"

#include <memory>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "platform/LuaText.h"
#include "pluginhost/PluginsRegistry.h"

namespace
{
// Entry names inside a package are compared in the archive's own form.
wxString ArchiveName(wxString name)
{
    name.Replace(wxT("\\"), wxT("/"));
    while (name.StartsWith(wxT("/")))
        name.Remove(0, 1);
    return name;
}

CScriptSource::EStatus ReadEntry(wxZipInputStream& zip, const wxZipEntry& entry, std::string& data)
{
    data.clear();
    if (entry.GetSize() > static_cast<wxFileOffset>(CScriptSource::kMaxPackageEntryBytes))
        return CScriptSource::EStatus::TooLarge;
    char buffer[8192];
    for (;;)
    {
        zip.Read(buffer, sizeof buffer);
        data.append(buffer, zip.LastRead());
        // The size an entry declares need not be true.
        if (data.size() > CScriptSource::kMaxPackageEntryBytes)
        {
            data.clear();
            return CScriptSource::EStatus::TooLarge;
        }
        if (zip.LastRead() == 0 || !zip.IsOk())
            break;
    }
    // A damaged entry (a checksum that does not match) is a read error: a
    // partly read script must not run.
    const bool whole = zip.GetLastError() == wxSTREAM_EOF || zip.GetLastError() == wxSTREAM_NO_ERROR;
    return whole ? CScriptSource::EStatus::Ready : CScriptSource::EStatus::Unreadable;
}
}

CScriptSource::CScriptSource(const wxString& path) : m_status(EStatus::Ready), m_packaged(false)
{
    const wxString& separator = CPluginsRegistry::PackageSeparator();
    const int at = path.Find(separator);
    if (at == wxNOT_FOUND)
        ResolvePlain(path);
    else
        ReadPackaged(path.Left(at), path.Mid(at + separator.length()));
}

wxString CScriptSource::WithLastCharacter(const wxString& path, wxChar last)
{
    if (path.empty())
        return path;
    wxString result = path;
    result.Last() = last;
    return result;
}

// The source beside a twin is the twin with its last character made 'a', so
// a path not ending in "lua" has a twin without a source of its own.
void CScriptSource::ResolvePlain(const wxString& path)
{
    if (!wxFileName::FileExists(path))
    {
        m_status = EStatus::Missing;
        return;
    }
    m_file = path;
    const wxString twin = WithLastCharacter(path, wxT('c'));
    const wxString source = WithLastCharacter(twin, wxT('a'));
    if (wxFileName::FileExists(twin) &&
        (!wxFileName::FileExists(source) ||
         wxFileName(twin).GetModificationTime() > wxFileName(source).GetModificationTime()))
        m_file = twin;
}

// The script never passes through a file: a copy in a shared folder could be
// swapped by another user before it runs.
void CScriptSource::ReadPackaged(const wxString& package, const wxString& entry)
{
    m_packaged = true;
    m_status = EStatus::Unreadable;
    // The archive classes report a broken package through wxLog; the error of
    // the extension says it instead.
    wxLogNull quiet;
    if (!wxFileName::FileExists(package))
        return;
    wxFFileInputStream file(package);
    if (!file.IsOk())
        return;
    const wxString source = ArchiveName(entry);
    const wxString twin = WithLastCharacter(source, wxT('c'));
    wxZipInputStream zip(file);
    wxString loaded;
    while (std::unique_ptr<wxZipEntry> current{zip.GetNextEntry()})
    {
        const wxString name = current->GetInternalName();
        if (name != twin && (name != source || !loaded.empty()))
            continue;
        const EStatus read = ReadEntry(zip, *current, m_code);
        if (read != EStatus::Ready)
        {
            m_status = read;
            return;
        }
        loaded = name;
        if (name == twin)
            break;
    }
    if (loaded.empty())
        return;
    m_status = EStatus::Ready;
    m_chunkName = "@" + CLuaText::PathToLua(package + CPluginsRegistry::PackageSeparator() + loaded);
}
