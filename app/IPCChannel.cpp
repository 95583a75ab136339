/*
 * Lets processes of one user exchange a small state record through a memory-mapped file, guarded
 * by a mutex and a condition that live in the mapping itself. The receiving side calls Prepare,
 * which builds the channel under a pending name, then Publish, which renames it into place, and
 * Unpublish when it stops. The other side calls Open, which gives null unless the file passes its
 * checks and its owner still runs. Both then read and change State between Lock and Unlock, sleep
 * in Wait and wake each other with Broadcast.
 */
#include "app/IPCChannel.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Marks a file as a channel of this program in this layout; written last, so
// a file without it was never set up (or is something else).
const char kMark[16] = "Quillmere-ch-2";

std::runtime_error Failure(const std::string& what, const std::string& path)
{
    // Reads errno, so it has to run before any cleanup call that could overwrite it.
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Splits a deadline into whole seconds and the rest: 2.5 s is 2500000000 ns, giving tv_sec 2 and
// tv_nsec 500000000. The clock must count from the same origin as CLOCK_MONOTONIC, against which
// Lock and Wait measure it.
timespec MonotonicTime(CIPCChannel::Clock::time_point when)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    timespec time;
    time.tv_sec = static_cast<time_t>(since / 1000000000);
    time.tv_nsec = static_cast<long>(since % 1000000000);
    return time;
}

std::string FolderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The folder must be a real folder of the user's that nobody else may enter.
void EnsurePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure("cannot create the folder", folder);
    struct stat info;
    // lstat does not follow a symbolic link, so a link to a folder is refused by the next test.
    if (::lstat(folder.c_str(), &info) != 0)
        throw Failure("cannot reach the folder", folder);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    {
        // The calls before succeeded or left EEXIST, so errno is set here to give the message a
        // fitting reason.
        errno = EPERM;
        throw Failure("not a folder of this user:", folder);
    }
    // Mode 0755 leaves 055 under the mask and is narrowed to 0700; a folder already at 0700 is
    // left alone.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw Failure("cannot make the folder private", folder);
}

// Checks the open descriptor rather than the path, so the answer holds for the very file that gets
// mapped. The exact size matters because touching mapped pages beyond a file's end raises SIGBUS.
bool IsOurChannelFile(int fd, size_t size)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0 && static_cast<size_t>(info.st_size) == size;
}
}

// Both processes map this layout, so they must agree on it. The size field catches a layout that
// grew or shrank; a change that keeps the size needs a new kMark.
struct CIPCChannel::SShared
{
    char mark[sizeof kMark];
    std::uint32_t size;
    // The process that published the channel: a channel left by a process
    // that is gone has nobody listening.
    std::int32_t owner;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    SState state;
};

CIPCChannel::CIPCChannel(int fd, SShared* shared, const std::string& path)
    : m_fd(fd), m_shared(shared), m_path(path), m_at(path)
{
}

CIPCChannel::~CIPCChannel()
{
    ::munmap(m_shared, sizeof(SShared));
    ::close(m_fd);
}

// For owner 412 the path "/q/ch" gives "/q/ch.new-412". It stays in the same folder, as the rename
// in Publish cannot cross file systems.
std::string CIPCChannel::PendingPath(const std::string& path, pid_t owner)
{
    return path + ".new-" + std::to_string(owner);
}

std::unique_ptr<CIPCChannel> CIPCChannel::Prepare(const std::string& path)
{
    EnsurePrivateFolder(FolderOf(path));
    const std::string fresh = PendingPath(path, ::getpid());
    ::unlink(fresh.c_str());
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Failure("cannot create", fresh);
    // Starting from MAP_FAILED sends a failed fchmod or ftruncate into the same cleanup as a
    // failed mmap.
    void* memory = MAP_FAILED;
    if (::fchmod(fd, 0600) == 0 && ::ftruncate(fd, sizeof(SShared)) == 0)
        memory = ::mmap(nullptr, sizeof(SShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
    {
        // Built before close and unlink, which may change errno.
        const std::runtime_error error = Failure("cannot map", fresh);
        ::close(fd);
        ::unlink(fresh.c_str());
        throw error;
    }
    auto* shared = static_cast<SShared*>(memory);
    std::unique_ptr<CIPCChannel> channel(new CIPCChannel(fd, shared, path));
    channel->m_at = fresh;
    channel->m_removal.Take(fresh, fd);

    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    // If a process dies holding the mutex, the next Lock gets EOWNERDEAD instead of waiting on a
    // holder that is gone.
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&shared->mutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    pthread_condattr_t conditionAttributes;
    pthread_condattr_init(&conditionAttributes);
    pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setclock(&conditionAttributes, CLOCK_MONOTONIC);
    pthread_cond_init(&shared->condition, &conditionAttributes);
    pthread_condattr_destroy(&conditionAttributes);
    shared->size = sizeof(SShared);
    shared->owner = static_cast<std::int32_t>(::getpid());
    std::memcpy(shared->mark, kMark, sizeof kMark);
    return channel;
}

// Published complete, in one step: a sender finds no channel or a ready one.
void CIPCChannel::Publish()
{
    // A second call does nothing.
    if (m_at == m_path)
        return;
    if (::rename(m_at.c_str(), m_path.c_str()) != 0)
    {
        // The message is taken first, since Unpublish makes calls that can change errno. m_at
        // still names the pending file, so that is the one removed.
        const std::runtime_error error = Failure("cannot publish", m_path);
        Unpublish();
        throw error;
    }
    m_at = m_path;
    m_removal.Take(m_path, m_fd);
}

// True between Prepare and Publish of that process: the rename takes the pending name away.
bool CIPCChannel::IsPending(const std::string& path, pid_t owner)
{
    struct stat info;
    return ::lstat(PendingPath(path, owner).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

std::unique_ptr<CIPCChannel> CIPCChannel::Open(const std::string& path)
{
    // Non-blocking: whatever sits at the path, opening it must not hang.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    if (!IsOurChannelFile(fd, sizeof(SShared)))
    {
        ::close(fd);
        return nullptr;
    }
    void* memory = ::mmap(nullptr, sizeof(SShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
    {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<CIPCChannel> channel(new CIPCChannel(fd, static_cast<SShared*>(memory), path));
    // From here the channel object owns the descriptor and the mapping, so an early return
    // releases both.
    if (std::memcmp(channel->m_shared->mark, kMark, sizeof kMark) != 0 || channel->m_shared->size != sizeof(SShared))
        return nullptr;
    if (!channel->OwnerAlive())
        return nullptr;
    return channel;
}

// False means the lock is not held, whether the deadline passed or the call failed: the caller
// must then neither touch State nor call Unlock.
bool CIPCChannel::Lock(Clock::time_point deadline)
{
    const timespec until = MonotonicTime(deadline);
    const int result = pthread_mutex_clocklock(&m_shared->mutex, CLOCK_MONOTONIC, &until);
    if (result == EOWNERDEAD)
    {
        // Its holder died: the guarded fields are whole numbers and a bounded
        // path, so they are usable as they are.
        pthread_mutex_consistent(&m_shared->mutex);
        return true;
    }
    return result == 0;
}

void CIPCChannel::Unlock()
{
    pthread_mutex_unlock(&m_shared->mutex);
}

// Call with the lock held; it is released during the sleep and held again on return, also after a
// timeout. True does not prove a change, as wake-ups can be spurious, so test State again in a
// loop. The deadline is a point in time, so repeating the wait does not lengthen it.
bool CIPCChannel::Wait(Clock::time_point deadline)
{
    const timespec until = MonotonicTime(deadline);
    const int result = pthread_cond_clockwait(&m_shared->condition, &m_shared->mutex, CLOCK_MONOTONIC, &until);
    if (result == EOWNERDEAD)
        pthread_mutex_consistent(&m_shared->mutex);
    return result != ETIMEDOUT;
}

void CIPCChannel::Broadcast()
{
    pthread_cond_broadcast(&m_shared->condition);
}

// The reference points into the mapping and dies with this object.
CIPCChannel::SState& CIPCChannel::State()
{
    return m_shared->state;
}

pid_t CIPCChannel::Owner() const
{
    return static_cast<pid_t>(m_shared->owner);
}

bool CIPCChannel::OwnerAlive() const
{
    // Signal 0 delivers nothing and only tests for the process. Only ESRCH counts as gone; a
    // refusal such as EPERM still means that it exists.
    return !(::kill(static_cast<pid_t>(m_shared->owner), 0) != 0 && errno == ESRCH);
}

void CIPCChannel::Unpublish()
{
    m_removal.Forget();
    struct stat mine, there;
    // Another process may have renamed its own channel over this path. Matching device and inode
    // shows that the name still leads to this object's file; otherwise it is left in place.
    if (::fstat(m_fd, &mine) == 0 && ::lstat(m_at.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino)
        ::unlink(m_at.c_str());
}
