#include "platform/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileBytes.h"

namespace
{
// The last step of a commit's writing: the file is closed, whether or not an
// earlier step failed. Returns the first error.
int CloseAfter(int& fd, int error)
{
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && error == 0)
        error = errno;
    return error;
}

constexpr int kMaxLinks = 40;   // as many as the system itself follows
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";   // 32: five random bits each
constexpr std::size_t kRandomLetters = 12;
constexpr char kEnding[] = ".qmsave";
constexpr std::size_t kMaxPidDigits = 10;
// What ResolveTarget answers for a link it does not follow (never an errno).
constexpr int kLinkRefused = -1;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& targetName)
{
    return "." + targetName.substr(0, CFileReplace::kMaxStemLength) + ".";
}

// The rule the kernel applies to links in sticky folders open to all, made
// stricter: a link is trusted when the user or root made it, or when its
// owner also owns its folder and no one else may write there (a colleague's
// link in the colleague's own project). Anyone else's link may have been
// planted or swapped in to turn the save onto another of the user's files.
bool MayFollow(const std::string& link, const struct stat& info)
{
    if (info.st_uid == ::geteuid() || info.st_uid == 0)
        return true;
    struct stat folder;
    return ::stat(FolderOf(link).c_str(), &folder) == 0 && folder.st_uid == info.st_uid &&
           (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Follows links to the file they name, so the link itself is kept. A link
// chain that ends nowhere is refused: its folder may be a drive that is not
// mounted, and a file created in its place would surprise the user. The
// file's status goes to `file` (st_nlink 0: there is no file yet).
int ResolveTarget(const std::string& path, std::string& target, struct stat& file)
{
    target = path;
    file = {};
    for (int hops = 0; hops <= kMaxLinks; ++hops)
    {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0)
            return errno == ENOENT && hops == 0 ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
        {
            file = info;
            if (S_ISDIR(info.st_mode))
                return EISDIR;
            if (!S_ISREG(info.st_mode))
                return EINVAL;
            // A file the user marked read-only stays as it is, even where
            // the folder would allow replacing it.
            if ((info.st_mode & 0222) == 0)
                return EACCES;
            return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
        }
        if (!MayFollow(target, info))
            return kLinkRefused;
        std::string next(static_cast<size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), &next[0], next.size());
        if (length < 0)
            return errno;
        if (static_cast<size_t>(length) >= next.size())
            return ENAMETOOLONG;
        next.resize(static_cast<size_t>(length));
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return ELOOP;
}

bool ReadUrandom(unsigned char* bytes, std::size_t length)
{
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const long long done = CFileBytes::Read(fd, reinterpret_cast<char*>(bytes), length);
    ::close(fd);
    return done == static_cast<long long>(length);
}

// Bytes from the system's random source; false when there is none.
bool RandomBytes(unsigned char* bytes, std::size_t length)
{
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t n = ::getrandom(bytes + done, length - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ReadUrandom(bytes, length);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The part of the name after the stem: "<pid>-<letters>.qmsave".
bool RandomSuffix(std::string& suffix)
{
    unsigned char bytes[kRandomLetters];
    if (!RandomBytes(bytes, sizeof bytes))
        return false;
    suffix = std::to_string(static_cast<long>(::getpid())) + "-";
    for (unsigned char b : bytes)
        suffix += kLetters[b % (sizeof kLetters - 1)];
    suffix += kEnding;
    return true;
}

// A process that no longer exists. Our own process counts as running: a
// second replacement of the same file may be under way in it.
bool ProcessGone(long pid)
{
    return pid > 0 && pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

// Removes the temporary files that killed replacements of the target left:
// only regular files of this user, whose process is gone. A link or another
// user's file of that name is none of ours and stays.
void RemoveLeftovers(const std::string& target)
{
    DIR* folder = ::opendir(FolderOf(target).c_str());
    if (!folder)
        return;
    const std::string name = NameOf(target);
    const std::string stem = StemOf(name);
    const int fd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder))
    {
        long pid = 0;
        if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) != 0 ||
            !CFileReplace::IsTemporaryName(entry->d_name, name, &pid) || !ProcessGone(pid))
            continue;
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// Creates the temporary file beside the target, never opening one that
// exists nor following a link: the name is new or the attempt is repeated
// under another.
int CreateTemporary(const std::string& target, std::string& temp)
{
    const std::string stem = FolderOf(target) + "/" + StemOf(NameOf(target));
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string suffix;
        if (!RandomSuffix(suffix))
            return -1;
        temp = stem + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const char* bytes, std::size_t length)
{
    size_t done = 0;
    while (done < length)
    {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it (umask() itself would set
// it for every thread for a moment); the usual one when the system hides it.
mode_t ProcessUmask()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        unsigned int value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1)
            {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        std::fclose(status);
    }
    return mask;
}

// The old file's owner and group where the user may give them (a user can
// give a file only to himself, and only to a group he belongs to; the file
// then keeps the user's own), then its permission bits, which a change of
// owner may have cleared. They are those the file had when the replacement
// began (or those of the file moved aside that a new one follows):
// whatever sits at the name by the commit may be another's. A new file of
// its own gets what open() would have given it, within `newBits`.
int KeepAttributes(int fd, const struct stat* old, mode_t newBits)
{
    struct stat mine;
    if (::fstat(fd, &mine) != 0)
        return errno;
    if (!old)
        return ::fchmod(fd, newBits & ~ProcessUmask()) == 0 ? 0 : errno;
    if ((old->st_uid != mine.st_uid || old->st_gid != mine.st_gid) && ::fchown(fd, old->st_uid, old->st_gid) != 0)
    {
        if (errno != EPERM)
            return errno;
        if (old->st_gid != mine.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0 && errno != EPERM)
            return errno;
    }
    return ::fchmod(fd, old->st_mode & 07777) == 0 ? 0 : errno;
}

// Whether two statuses are of one file: the same device and inode.
bool SameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still holds the file the replacement began with (not
// following a link: one swapped in is not that file). A name that held no
// file may be taken by a new one meanwhile: replacing it gives no one the
// text.
bool StillHolds(const std::string& target, const struct stat& original)
{
    if (original.st_nlink == 0)
        return true;
    struct stat now;
    return ::lstat(target.c_str(), &now) == 0 && SameInode(now, original);
}

// A text longer than the process may write (RLIMIT_FSIZE) fails before a
// byte of it goes in, whether the file system allocates ahead or not.
bool BeyondSizeLimit(std::uint64_t length)
{
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           length > static_cast<std::uint64_t>(limit.rlim_cur);
}

// The zeros that take the blocks beyond the old end where the file system
// allocates nothing ahead.
int WriteZeros(int fd, off_t from, off_t to)
{
    static const char zeros[64 * 1024] = {};
    while (from < to)
    {
        const std::size_t length = static_cast<std::size_t>(std::min<off_t>(to - from, sizeof zeros));
        const ssize_t n = ::pwrite(fd, zeros, length, from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        from += n;
    }
    return 0;
}

// Whether a failed allocation said there is no room: any other failure
// (EOPNOTSUPP, or EINVAL from a file system that takes no part of the
// call) only means the file system allocates nothing ahead.
bool NoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Makes the rename itself survive a crash.
void SyncFolderOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
}

std::string SReplaceOutcome::ErrorText() const
{
    if (result == EReplaceResult::LinkRefused)
        return "it is a link that another user owns, in a folder others may write to, and is not followed";
    if (result == EReplaceResult::Replaced)
        return "the file was replaced while it was saved";
    if (result == EReplaceResult::Kept)
        return "the file changed on disk while it was saved";
    return std::strerror(error);
}

bool CFileReplace::IsTemporaryName(const std::string& name, const std::string& targetName, long* pid)
{
    const std::string stem = StemOf(targetName);
    const std::size_t ending = sizeof kEnding - 1;
    if (name.size() < stem.size() + 2 + kRandomLetters + ending || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - ending, ending, kEnding) != 0)
        return false;
    const std::string middle = name.substr(stem.size(), name.size() - stem.size() - ending);
    const std::size_t dash = middle.size() - kRandomLetters - 1;
    if (middle[dash] != '-' || dash == 0 || dash > kMaxPidDigits ||
        middle.find_first_not_of("0123456789") != dash ||
        middle.find_first_not_of(kLetters, dash + 1) != std::string::npos)
        return false;
    if (pid)
        *pid = std::stol(middle.substr(0, dash));
    return true;
}

SReplaceOutcome CFileReplace::Refusal(const std::string& path)
{
    SReplaceOutcome outcome;
    std::string target;
    struct stat file;
    const int refused = ResolveTarget(path, target, file);
    if (refused == kLinkRefused)
        outcome = {EReplaceResult::LinkRefused, EACCES, false};
    else if (refused)
        outcome = {EReplaceResult::CannotOpen, refused, false};
    return outcome;
}

CFileReplace::CFileReplace(const std::string& path, EReplaceMode mode)
    : m_inPlace(mode == EReplaceMode::InPlace)
{
    const int refused = ResolveTarget(path, m_target, m_original);
    if (refused == kLinkRefused)
    {
        Fail(EReplaceResult::LinkRefused, EACCES);
        return;
    }
    if (refused)
    {
        Fail(EReplaceResult::CannotOpen, refused);
        return;
    }
    RemoveLeftovers(m_target);
    if (m_inPlace)
    {
        // Only a file that is there: in place never creates one. The file
        // opened must be the one just examined, not one swapped in since.
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened;
        if (m_fd < 0)
            Fail(EReplaceResult::CannotOpen, errno);
        else if (::fstat(m_fd, &opened) != 0 || !SameInode(opened, m_original))
            Fail(EReplaceResult::Replaced, 0);
        return;
    }
    m_fd = CreateTemporary(m_target, m_temp);
    if (m_fd < 0)
    {
        const int error = errno;
        m_temp.clear();
        struct stat info;
        const bool folderOnly = (error == EACCES || error == EPERM) && ::stat(m_target.c_str(), &info) == 0;
        Fail(folderOnly ? EReplaceResult::FolderRefused : EReplaceResult::CannotOpen, error);
    }
}

CFileReplace::~CFileReplace()
{
    Discard();
}

void CFileReplace::Fail(EReplaceResult result, int error)
{
    if (m_outcome.Done())
    {
        m_outcome.result = result;
        m_outcome.error = error;
        m_outcome.partlyWritten = m_overwriting;
    }
    Discard();
}

void CFileReplace::Discard()
{
    // In place, the room reserved beyond the old end goes again while the
    // old text is still whole.
    struct stat now;
    if (m_fd >= 0 && m_inPlace && !m_overwriting && m_oldLength >= 0 && ::fstat(m_fd, &now) == 0 &&
        now.st_size != m_oldLength && ::ftruncate(m_fd, static_cast<off_t>(m_oldLength)) != 0)
    {
        // Nothing more to do: the old text is whole either way.
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool CFileReplace::Reserve(std::uint64_t length)
{
    if (m_fd < 0)
    {
        if (m_outcome.Done())
            Fail(EReplaceResult::WriteFailed, EBADF);
        return false;
    }
    if (length == 0 || m_overwriting || m_written > 0)
        return true;
    if (m_inPlace && !MayTouchInPlace())
        return false;
    int error = 0;
    if (BeyondSizeLimit(length))
        error = EFBIG;
    else if (m_inPlace)
        error = ReserveInPlace(length);
    else if (::fallocate(m_fd, 0, 0, static_cast<off_t>(length)) != 0 && NoRoom(errno))
        error = errno;
    if (error != 0)
        Fail(EReplaceResult::WriteFailed, error);
    return m_outcome.Done();
}

// The old text is never touched here: a failure gives the file back its old
// length, which removes only what was added beyond it.
int CFileReplace::ReserveInPlace(std::uint64_t length)
{
    struct stat old;
    if (::fstat(m_fd, &old) != 0)
        return errno;
    m_oldLength = static_cast<long long>(old.st_size);
    int error = ::fallocate(m_fd, 0, 0, static_cast<off_t>(length)) == 0 ? 0 : errno;
    if (error != 0 && !NoRoom(error))
        error = WriteZeros(m_fd, old.st_size, static_cast<off_t>(length));
    return error;
}

bool CFileReplace::Write(const char* bytes, std::size_t length)
{
    if (m_fd < 0)
    {
        if (m_outcome.Done())
            Fail(EReplaceResult::WriteFailed, EBADF);
        return false;
    }
    if (m_inPlace && length > 0)
    {
        if (!MayTouchInPlace())
            return false;
        m_overwriting = true;
    }
    if (!WriteAll(m_fd, bytes, length))
        Fail(EReplaceResult::WriteFailed, errno);
    else
    {
        m_written += static_cast<long long>(length);
        m_digest.Add(bytes, length);
    }
    return m_outcome.Done();
}

SReplaceOutcome CFileReplace::Commit()
{
    if (m_fd < 0)
    {
        if (m_outcome.Done())
            Fail(EReplaceResult::WriteFailed, EBADF);
        return m_outcome;
    }
    if (m_inPlace)
        return CommitInPlace();
    // The room reserved and not written goes (a text that came out shorter
    // than it was counted must not end in zeros); the text is on the disk
    // before the file is widened to its final readers, and the widening
    // before it takes the target's place.
    int error = ::ftruncate(m_fd, static_cast<off_t>(m_written)) == 0 ? 0 : errno;
    if (error == 0 && m_flush && ::fdatasync(m_fd) != 0)
        error = errno;
    if (error == 0)
        error = KeepAttributes(m_fd, AttributesToKeep(), m_newFileBits);
    struct stat written = {};
    if (error == 0 && m_flush && ::fsync(m_fd) != 0)
        error = errno;
    if (error == 0 && ::fstat(m_fd, &written) != 0)
        error = errno;
    error = CloseAfter(m_fd, error);
    const EReplaceResult refused = error == 0 ? CheckBeforeRename() : EReplaceResult::Done;
    if (refused != EReplaceResult::Done)
    {
        Fail(refused, 0);
        return m_outcome;
    }
    if (error == 0 && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        Fail(EReplaceResult::WriteFailed, error);
        return m_outcome;
    }
    m_temp.clear();
    NoteWritten(written);
    if (m_flush)
        SyncFolderOf(m_target);
    // Nothing more is written by this object.
    m_outcome.result = EReplaceResult::Done;
    return m_outcome;
}

const struct stat* CFileReplace::AttributesToKeep() const
{
    if (m_original.st_nlink != 0)
        return &m_original;
    return m_followsMovedAside ? &m_movedAside : nullptr;
}

// The rename moves the file's change time (on most file systems), so the
// stamp it has in place is looked at once more; it is the one this
// replacement put there only while it differs from the stamp of the file
// written in nothing else. Another program that wrote the file meanwhile
// moved its size or modification time (or gave the name another file), and
// the version noted is then the one before the rename, which no longer
// stands at the name: that program's change is offered, not taken for this
// text.
void CFileReplace::NoteWritten(const struct stat& written)
{
    m_version.stamp = SFileStamp::Of(written);
    m_version.digest = m_digest.Value();
    struct stat now;
    if (::lstat(m_target.c_str(), &now) != 0)
        return;
    const SFileStamp placed = SFileStamp::Of(now);
    SFileStamp same = placed;
    same.changed = m_version.stamp.changed;
    if (same == m_version.stamp)
        m_version.stamp = placed;
}

bool CFileReplace::Asked()
{
    if (!m_asked)
    {
        m_asked = true;
        m_replaceAllowed = !m_mayReplace || m_mayReplace();
    }
    return m_replaceAllowed;
}

bool CFileReplace::MayTouchInPlace()
{
    if (Asked())
        return true;
    Fail(EReplaceResult::Kept, 0);
    return false;
}

// The name must hold the file the replacement began with when the owner is
// asked, and still once the answer came.
EReplaceResult CFileReplace::CheckBeforeRename()
{
    if (!StillHolds(m_target, m_original))
        return EReplaceResult::Replaced;
    if (!Asked())
        return EReplaceResult::Kept;
    return StillHolds(m_target, m_original) ? EReplaceResult::Done : EReplaceResult::Replaced;
}

SReplaceOutcome CFileReplace::CommitInPlace()
{
    if (!MayTouchInPlace())
        return m_outcome;
    // Cutting the file is a change to the old text as much as writing is.
    m_overwriting = true;
    int error = ::ftruncate(m_fd, static_cast<off_t>(m_written)) == 0 ? 0 : errno;
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    struct stat written = {};
    if (error == 0 && ::fstat(m_fd, &written) != 0)
        error = errno;
    error = CloseAfter(m_fd, error);
    if (error != 0)
        Fail(EReplaceResult::WriteFailed, error);
    // The text went into the file that was opened; a name that holds
    // another by now does not hold it.
    else if (!StillHolds(m_target, m_original))
        Fail(EReplaceResult::Replaced, 0);
    else
    {
        m_version.stamp = SFileStamp::Of(written);
        m_version.digest = m_digest.Value();
    }
    return m_outcome;
}

SReplaceOutcome ReplaceFileContents(const std::string& path, const std::string& bytes, EFlush flush)
{
    CFileReplace replace(path);
    if (flush == EFlush::LeftToTheSystem)
        replace.LeaveFlushToTheSystem();
    replace.Write(bytes.data(), bytes.size());
    return replace.Commit();
}
