#include "base/FileAside.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/intl.h>

#include "base/OutputNotices.h"
#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"

namespace
{
// Opened as a reader of the file would open it: a pipe put in the file's
// place since it was measured does not hold the start.
int OpenForReading(const std::string& path, int flags = 0)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The number a "….bak" name of the file's gives its place in the order
// kept (".bak" 1, ".bak2" 2, ...); 0 for any other name.
long BackupNumber(const std::string& name, const std::string& file)
{
    const std::string stem = file + ".bak";
    if (name.compare(0, stem.size(), stem) != 0)
        return 0;
    const std::string digits = name.substr(stem.size());
    if (digits.empty())
        return 1;
    if (digits.size() > 9 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long number = std::stol(digits);
    return number >= 2 ? number : 0;
}

// The names kept beside the file, earliest first.
std::vector<std::string> KeptNames(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string file = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::vector<std::pair<long, std::string>> kept;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get()))
        if (const long number = BackupNumber(entry->d_name, file))
            kept.emplace_back(number, folder + "/" + entry->d_name);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> names;
    for (auto& name : kept)
        names.push_back(std::move(name.second));
    return names;
}

// Whether two open files of `size` bytes each hold the same bytes.
bool SameBytes(int first, int second, off_t size)
{
    constexpr std::size_t kCompared = 64 * 1024;
    std::vector<char> mine(kCompared);
    std::vector<char> theirs(kCompared);
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(size); at += kCompared)
    {
        const long long got = CFileBytes::ReadAt(first, mine.data(), kCompared, at);
        if (got < 0 || CFileBytes::ReadAt(second, theirs.data(), kCompared, at) != got ||
            std::memcmp(mine.data(), theirs.data(), static_cast<std::size_t>(got)) != 0)
            return false;
        if (got == 0)
            break;
    }
    return true;
}
}

std::string CFileAside::FreeBackupName(const std::string& path)
{
    std::string candidate = path + ".bak";
    struct stat info;
    for (int n = 2; ::lstat(candidate.c_str(), &info) == 0; ++n)
        candidate = path + ".bak" + std::to_string(n);
    return candidate;
}

// Only plain files of the user's are compared, never one reached through
// a link, nor the file itself.
std::string CFileAside::KeptAlready(const std::string& path, int fd, off_t size, const std::string& except)
{
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return std::string();
    for (const std::string& name : KeptNames(path))
    {
        if (name == except)
            continue;
        const CFileDescriptor kept(OpenForReading(name, O_NOFOLLOW));
        struct stat info;
        if (kept.Get() >= 0 && ::fstat(kept.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size &&
            (info.st_dev != mine.st_dev || info.st_ino != mine.st_ino) && SameBytes(fd, kept.Get(), size))
            return name;
    }
    return std::string();
}

bool CFileAside::CopyBytes(int from, off_t size, mode_t bits, const std::string& backup)
{
    CFileReplace copy(backup);
    copy.LimitNewFileBits(bits);
    copy.Reserve(static_cast<std::uint64_t>(size));
    // No more than the file stated: one that grows while it is copied is
    // not followed.
    std::uint64_t left = static_cast<std::uint64_t>(size);
    const bool read = CFileBytes::EachPiece(from, [&](const char* bytes, std::size_t length) {
        const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(length, left));
        left -= taken;
        return copy.Write(bytes, taken) && left > 0;
    });
    if (!read && errno != 0)
    {
        const int error = errno;
        copy.Discard();
        errno = error;
        return false;
    }
    const SReplaceOutcome kept = copy.Commit();
    errno = kept.error;
    return kept.Done();
}

CFileAside::SKept CFileAside::KeepRenamed(const std::string& path)
{
    const std::string backup = FreeBackupName(path);
    if (::rename(path.c_str(), backup.c_str()) != 0)
        return {std::string(), CLuaText::ToWx(std::strerror(errno)), std::nullopt};
    // Renamed first: what is compared is the file as it was kept, which no
    // one writes through the user's name any more.
    const CFileDescriptor kept(OpenForReading(backup, O_NOFOLLOW));
    struct stat info;
    if (kept.Get() < 0 || ::fstat(kept.Get(), &info) != 0)
        return {backup, wxString(),
                ::lstat(backup.c_str(), &info) == 0 ? std::optional<struct stat>(info) : std::nullopt};
    const std::string earlier = KeptAlready(path, kept.Get(), info.st_size, backup);
    if (earlier.empty() || ::unlink(backup.c_str()) != 0)
        return {backup, wxString(), info};
    return {earlier, wxString(), info};
}

CFileAside::SKept CFileAside::KeepCopied(const std::string& path)
{
    const CFileDescriptor file(OpenForReading(path));
    struct stat info;
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0)
        return {std::string(), CLuaText::ToWx(std::strerror(errno)), std::nullopt};
    if (!S_ISREG(info.st_mode))
        return {std::string(), _("it is not a regular file"), std::nullopt};
    if (!CFileBytes::StatesItsSize(file.Get()))
        return {std::string(), _("it is a file the system makes up as it is read"), std::nullopt};
    const std::string earlier = KeptAlready(path, file.Get(), info.st_size, std::string());
    if (!earlier.empty())
        return {earlier, wxString(), std::nullopt};
    const std::string backup = FreeBackupName(path);
    if (!CopyBytes(file.Get(), info.st_size, info.st_mode, backup))
        return {std::string(), CLuaText::ToWx(std::strerror(errno)), std::nullopt};
    return {backup, wxString(), std::nullopt};
}

CFileAside::SKept CFileAside::KeepAside(const std::string& path, const StandIn& standIn)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return KeepRenamed(path);
    const SKept kept = KeepCopied(path);
    if (!kept.Kept())
        return kept;
    // The copy is what the user was promised; a target that cannot take its
    // stand-in is only found damaged again at the next start, and kept as
    // the same copy.
    if (const std::string* bytes = standIn ? standIn() : nullptr)
    {
        const SReplaceOutcome refilled = ReplaceFileContents(path, *bytes);
        if (!refilled.Done())
            Platform::DebugOutput("Quillmere: " + path + " kept its bytes: " + refilled.ErrorText());
    }
    return kept;
}

SReplaceOutcome CFileAside::WriteInItsPlace(const std::string& path, const SKept& kept, const std::string& bytes,
                                            EFlush flush)
{
    CFileReplace replace(path);
    if (flush == EFlush::LeftToTheSystem)
        replace.LeaveFlushToTheSystem();
    if (kept.left)
        replace.NewFileTakesAttributesOf(*kept.left);
    replace.Write(bytes.data(), bytes.size());
    return replace.Commit();
}

std::optional<CFileAside::SKept> CFileAside::SetAsideWhenOversized(const std::string& path, const wxString& what,
                                                                   const StandIn& standIn)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) <= kLargestKeptFile)
        return std::nullopt;
    const wxString shown = CLuaText::PathToWx(path);
    const wxString problem =
        wxString::Format(_("%s %s holds %llu bytes, far more than the program ever writes there, so it was not read."),
                         what, shown, static_cast<unsigned long long>(info.st_size));
    const SKept kept = KeepAside(path, standIn);
    // "Is kept": a target that cannot take its stand-in is found again at
    // every start, and kept as the copy an earlier start made.
    COutputNotices::Say(CLuaText::ToLua(
        problem + wxT(" ") +
        (kept.Kept() ? wxString::Format(_("It is kept as %s."), CLuaText::PathToWx(kept.name))
                     : wxString::Format(_("It cannot be moved aside (%s) and is left alone."), kept.why))));
    return kept;
}
