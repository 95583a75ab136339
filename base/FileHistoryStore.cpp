#include "base/FileHistoryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "base/AppPaths.h"
#include "base/FileAside.h"
#include "base/LeftAlone.h"
#include "base/OutputNotices.h"
#include "base/RegularFile.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"

namespace
{
void ReportFailedSave(const std::string& file, const std::string& reason)
{
    std::fprintf(stderr, "Quillmere: the recent list could not be written to %s: %s\n", file.c_str(),
                 reason.c_str());
}

void Say(const wxString& text)
{
    COutputNotices::Say(CLuaText::ToLua(text));
}

// The toolkit's keys, "file1" on, numbered without gaps; an empty entry is
// never written.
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

// A store held only in memory: nothing is read from or written to a file.
// Its entries are paths, whose bytes need not be UTF-8 (a name written
// under a Latin-1 locale): the file's bytes become text, and text becomes
// bytes again, through the path conversion, which keeps every byte, and
// the toolkit's store sees that text in UTF-8, which keeps every character.
class CMemoryStore : public wxFileConfig
{
public:
    explicit CMemoryStore(const std::string& bytes = std::string())
        : CMemoryStore(CLuaText::PathToWx(bytes).utf8_str())
    {
    }

    // The store's text in the bytes it was read from.
    bool SaveBytes(std::string& bytes)
    {
        wxMemoryOutputStream text;
        if (!Save(text, wxConvUTF8))
            return false;
        std::string utf8(text.GetLength(), '\0');
        if (!utf8.empty())
            text.CopyTo(&utf8[0], utf8.size());
        bytes = CLuaText::PathToLua(wxString::FromUTF8(utf8.data(), utf8.size()));
        return true;
    }

private:
    explicit CMemoryStore(const wxScopedCharBuffer& utf8)
        : CMemoryStore(wxMemoryInputStream(utf8.data(), utf8.length()))
    {
    }

    explicit CMemoryStore(wxMemoryInputStream&& stream) : wxFileConfig(stream, wxConvUTF8)
    {
        // The entries are file names: "$HOME" or "$(x)" in one is part of the name.
        SetExpandEnvVars(false);
    }
};

// "file<N>" with N from 1, written without leading zeros; 0 for any other name.
long EntryNumber(const wxString& name)
{
    const wxString digits = name.Mid(4);
    long number = 0;
    if (!name.StartsWith(wxT("file")) || digits.empty() || digits[0] == wxT('0') ||
        digits.find_first_not_of(wxT("0123456789")) != wxString::npos || !digits.ToLong(&number))
        return 0;
    return number;
}

bool IsEntryLine(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t\r");
    return start != std::string::npos && line[start] != ';' && line[start] != '#';
}

struct SReadList
{
    std::map<long, wxString> entries;  // by number
    bool damaged = false;
};

// Every line that is not blank or a comment should be one entry of a path.
// A line holding a NUL byte is dropped before parsing: the toolkit's reader
// would take the text as ending there.
SReadList ReadEntries(const std::string& bytes)
{
    SReadList list;
    std::string clean;
    size_t lines = 0;
    for (size_t start = 0; start < bytes.size();)
    {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!IsEntryLine(line))
            continue;
        ++lines;
        if (line.find('\0') == std::string::npos)
            clean += line + "\n";
    }
    CMemoryStore config(clean);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
    {
        const long number = EntryNumber(name);
        wxString file;
        if (number > 0 && config.Read(name, &file) && !file.empty())
            list.entries[number] = file;
    }
    list.damaged = list.entries.size() != lines;
    return list;
}

// The store's text of the list's entries.
bool HistoryBytes(const wxFileHistory& history, std::string& bytes)
{
    CMemoryStore config;
    WriteEntries(history, config);
    return config.SaveBytes(bytes);
}

// A list kept aside has what it stands for written in its place at once,
// as the user's file it replaces (CFileAside::WriteInItsPlace): a list of
// the user's alone stays so, and a crash before the exit loses no entry.
void WriteInItsPlace(const std::string& path, const CFileAside::SKept& kept, const std::string& bytes)
{
    const SReplaceOutcome outcome = CFileAside::WriteInItsPlace(path, kept, bytes);
    if (!outcome.Done())
        ReportFailedSave(path, outcome.ErrorText());
}

// The entries that could be read (now in `history`) take the place of the
// damaged list.
void KeepDamagedAside(const std::string& path, const wxFileHistory& history)
{
    const wxString shown = CLuaText::PathToWx(path);
    const CFileAside::SKept kept = CFileAside::KeepAside(path);
    if (!kept.Kept())
    {
        Say(wxString::Format(_("The recent list %s was damaged and cannot be kept aside (%s): the entries that "
                               "could be read are kept."),
                             shown, kept.why));
        return;
    }
    Say(wxString::Format(_("The recent list %s was damaged: the entries that could be read are kept, and the "
                           "file as it was is kept as %s."),
                         shown, CLuaText::PathToWx(kept.name)));
    std::string bytes;
    if (HistoryBytes(history, bytes))
        WriteInItsPlace(path, kept, bytes);
}
}

// The store is read from bytes measured first: a list of a few paths never
// needs megabytes, and a pipe in its place would hold the start.
void LoadFileHistory(wxFileHistory& history, const wxString& application)
{
    wxLogNull quiet;
    const std::string path = CLuaText::PathToLua(CAppPaths::UserConfigFile(application));
    const bool leftAlone =
        CLeftAlone::SayWhenRefused(path, _("The recent list"), _("this session's changes to it are not kept."));
    // A list kept aside unread leaves an empty list (where it points, for
    // a linked one).
    if (const std::optional<CFileAside::SKept> aside =
            leftAlone ? std::nullopt : CFileAside::SetAsideWhenOversized(path, _("Your list of recent files")))
    {
        if (aside->Kept())
            WriteInItsPlace(path, *aside, std::string());
        return;
    }
    std::string bytes;
    if (CRegularFile::Read(path, bytes, CFileAside::kLargestKeptFile) != CRegularFile::EResult::Read)
        return;
    const SReadList list = ReadEntries(bytes);
    // The toolkit reads its entries from "file1" on, without gaps.
    CMemoryStore numbered;
    int key = 1;
    for (const auto& entry : list.entries)
        numbered.Write(wxString::Format(wxT("file%d"), key++), entry.second);
    history.Load(numbered);
    if (list.damaged && !leftAlone)
        KeepDamagedAside(path, history);
}

bool SaveFileHistory(wxFileHistory& history, const wxString& application)
{
    wxLogNull quiet;
    const wxFileName file(CAppPaths::UserConfigFile(application));
    const std::string path = CLuaText::PathToLua(file.GetFullPath());
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL))
    {
        ReportFailedSave(path, "its folder cannot be created");
        return false;
    }
    if (!CFileReplace::Refusal(path).Done())
        return false;
    std::string bytes;
    if (!HistoryBytes(history, bytes))
        return false;
    // A list that did not change stays as it is.
    std::string found;
    if (CRegularFile::Read(path, found, bytes.size() + 1) == CRegularFile::EResult::Read && found == bytes)
        return true;
    const SReplaceOutcome outcome = ReplaceFileContents(path, bytes);
    if (outcome.Done())
        return true;
    ReportFailedSave(path, outcome.ErrorText());
    return false;
}
