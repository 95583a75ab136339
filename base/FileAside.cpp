#include "base/FileAside.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/intl.h>

#include "base/MessageBox.h"
#include "platform/FileDescriptor.h"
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

bool CFileAside::CopyBytes(const std::string& path, const std::string& backup)
{
    // Opened as a reader of the file would open it: a pipe put in the
    // target's place since it was measured does not hold the start.
    const CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode))
    {
        errno = EINVAL;
        return false;
    }
    CFileReplace copy(backup);
    copy.Reserve(static_cast<std::uint64_t>(info.st_size));
    std::vector<char> piece(1024 * 1024);
    for (;;)
    {
        const ssize_t got = ::read(file.Get(), piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            const int error = errno;
            copy.Discard();
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        if (!copy.Write(piece.data(), static_cast<size_t>(got)))
        {
            errno = copy.Outcome().error;
            return false;
        }
    }
    const SReplaceOutcome kept = copy.Commit();
    errno = kept.error;
    return kept.Done();
}

std::string CFileAside::KeepAside(const std::string& path, const StandIn& standIn)
{
    const std::string backup = FreeBackupName(path);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return ::rename(path.c_str(), backup.c_str()) == 0 ? backup : std::string();
    if (!CopyBytes(path, backup))
        return std::string();
    // The copy is what the user was promised; a target that cannot take its
    // stand-in is only found damaged again at the next start.
    if (const std::string* bytes = standIn ? standIn() : nullptr)
    {
        const SReplaceOutcome refilled = ReplaceFileContents(path, *bytes);
        if (!refilled.Done())
            Platform::DebugOutput("Quillmere: " + path + " kept its bytes: " + refilled.ErrorText());
    }
    return backup;
}

bool CFileAside::SetAsideWhenOversized(const std::string& path, const wxString& what, const StandIn& standIn)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) <= kLargestKeptFile)
        return false;
    const wxString shown = CLuaText::PathToWx(path);
    const wxString problem =
        wxString::Format(_("%s %s holds %llu bytes, far more than the program ever writes there, so it was not read."),
                         what, shown, static_cast<unsigned long long>(info.st_size));
    const std::string backup = KeepAside(path, standIn);
    wxString text;
    if (!backup.empty())
        text = problem + wxT("\n\n") + wxString::Format(_("It was kept as %s."), CLuaText::PathToWx(backup));
    else
        text = problem + wxT("\n\n") +
               wxString::Format(_("It cannot be moved aside (%s) and is left alone."),
                                CLuaText::ToWx(std::strerror(errno)));
    Platform::DebugOutput(CLuaText::ToLua(text));
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE | wxICON_WARNING);
    return true;
}
