#include "platform/FileVersion.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/ByteDigest.h"
#include "platform/FileDescriptor.h"

struct CFileVersion::SDigest
{
    enum EState
    {
        Reading,
        Read,
        Failed
    };
    std::atomic<int> state{Reading};
    std::uint64_t value = 0;   // written before the state says Read
};

namespace
{
constexpr std::size_t kPiece = 1024 * 1024;

bool OnlyChangeTimeMoved(const SFileStamp& was, const SFileStamp& now)
{
    return was.valid && now.valid && was.device == now.device && was.inode == now.inode &&
           was.modified == now.modified && was.size == now.size && was.changed != now.changed;
}

bool Matches(int fd, const SFileStamp& stamp)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && SFileStamp::Of(info) == stamp;
}

// The file's bytes hashed a piece at a time; false when it is not the file
// of the stamp, before or after, or a read fails.
bool Digest(const std::string& path, const SFileStamp& stamp, std::uint64_t& value)
{
    // Not blocking: a FIFO put in the file's place must not hold the reader.
    const CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0 || !Matches(fd.Get(), stamp))
        return false;
    // A small file costs a buffer of its own size, not a whole piece.
    const auto size = static_cast<std::size_t>(stamp.size > 0 ? stamp.size : 0);
    std::string piece(size < kPiece ? size + 1 : kPiece, '\0');
    CByteDigest digest;
    for (;;)
    {
        const ssize_t got = ::read(fd.Get(), &piece[0], piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        digest.Add(piece.data(), static_cast<std::size_t>(got));
    }
    value = digest.Value();
    return Matches(fd.Get(), stamp);
}
}

std::shared_ptr<CFileVersion::SDigest> CFileVersion::Read(const std::string& path, const SFileStamp& stamp)
{
    auto digest = std::make_shared<SDigest>();
    auto read = [path, stamp](SDigest& into) {
        std::uint64_t value = 0;
        if (Digest(path, stamp, value))
        {
            into.value = value;
            into.state.store(SDigest::Read, std::memory_order_release);
        }
        else
            into.state.store(SDigest::Failed, std::memory_order_release);
    };
    if (!stamp.valid)
        digest->state = SDigest::Failed;
    else if (stamp.size <= kReadAtOnce)
        read(*digest);
    else
    {
        try
        {
            std::thread([digest, read] { read(*digest); }).detach();
        }
        catch (const std::system_error&)
        {
            digest->state = SDigest::Failed;
        }
    }
    return digest;
}

void CFileVersion::Take(const std::string& path, const CFileVersion* sameFile)
{
    const SFileStamp stamp = SFileStamp::Of(path);
    if (stamp.valid)
        Take(path, stamp, sameFile);
}

void CFileVersion::Take(const std::string& path, const SFileStamp& stamp, const CFileVersion* sameFile)
{
    if (sameFile && sameFile != this && sameFile->m_stamp == stamp && sameFile->m_digest)
        m_digest = sameFile->m_digest;
    else if (stamp != m_stamp || !m_digest)
        m_digest = Read(path, stamp);
    m_stamp = stamp;
    m_movedStamp = SFileStamp();
    m_movedDigest.reset();
}

CFileVersion::EVerdict CFileVersion::Compare(const std::string& path, const SFileStamp& now)
{
    if (now == m_stamp)
        return EVerdict::Same;
    if (!OnlyChangeTimeMoved(m_stamp, now) || !m_digest)
        return EVerdict::Changed;
    if (now != m_movedStamp || !m_movedDigest)
    {
        m_movedStamp = now;
        m_movedDigest = Read(path, now);
    }
    const int mine = m_digest->state.load(std::memory_order_acquire);
    const int moved = m_movedDigest->state.load(std::memory_order_acquire);
    if (mine == SDigest::Failed || moved == SDigest::Failed)
        return EVerdict::Changed;
    if (mine == SDigest::Reading || moved == SDigest::Reading)
        return EVerdict::Unknown;
    if (m_digest->value != m_movedDigest->value)
        return EVerdict::Changed;
    // The same bytes: this version now has the new stamp.
    m_stamp = now;
    m_digest = m_movedDigest;
    m_movedStamp = SFileStamp();
    m_movedDigest.reset();
    return EVerdict::Same;
}

bool CFileVersion::IsReading() const
{
    const auto reading = [](const std::shared_ptr<SDigest>& digest) {
        return digest && digest->state.load(std::memory_order_acquire) == SDigest::Reading;
    };
    return reading(m_digest) || reading(m_movedDigest);
}
