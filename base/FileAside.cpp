#include "base/FileAside.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <wx/intl.h>

#include "base/MessageBox.h"
#include "base/RegularFile.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"

std::string CFileAside::FreeBackupName(const std::string& path)
{
    std::string candidate = path + ".bak";
    struct stat info;
    for (int n = 2; ::lstat(candidate.c_str(), &info) == 0; ++n)
        candidate = path + ".bak" + std::to_string(n);
    return candidate;
}

std::string CFileAside::KeepAside(const std::string& path)
{
    const std::string backup = FreeBackupName(path);
    struct stat info;
    std::string bytes;
    // A target far larger than any file kept is not copied: the link itself
    // goes aside, and the bytes stay where it points.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        CRegularFile::Read(path, bytes, kLargestKeptFile) == CRegularFile::EResult::Read)
    {
        const SReplaceOutcome copied = ReplaceFileContents(backup, bytes);
        errno = copied.error;
        return copied.Done() ? backup : std::string();
    }
    return ::rename(path.c_str(), backup.c_str()) == 0 ? backup : std::string();
}

bool CFileAside::SetAsideWhenOversized(const std::string& path, const wxString& what)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) <= kLargestKeptFile)
        return false;
    const wxString shown = CLuaText::PathToWx(path);
    const wxString problem =
        wxString::Format(_("%s %s holds %llu bytes, far more than the program ever writes there, so it was not read."),
                         what, shown, static_cast<unsigned long long>(info.st_size));
    const std::string backup = FreeBackupName(path);
    wxString text;
    if (::rename(path.c_str(), backup.c_str()) == 0)
        text = problem + wxT("\n\n") + wxString::Format(_("It was kept as %s."), CLuaText::PathToWx(backup));
    else
        text = problem + wxT("\n\n") +
               wxString::Format(_("It cannot be moved aside (%s) and is left alone."),
                                CLuaText::ToWx(std::strerror(errno)));
    Platform::DebugOutput(CLuaText::ToLua(text));
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE | wxICON_WARNING);
    return true;
}
