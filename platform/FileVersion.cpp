/*
 * Decides whether a file still holds the bytes it had earlier, reading them only where the stamp
 * moved and the size did not. Take notes a stamp and starts, keeps or adopts a digest; Compare
 * passes the current stamp through Judge and, where bytes decide, sets a second digest against the
 * first. A detached thread may fill a digest's record, so its value is used only after the atomic
 * state says Read.
 */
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
#include "platform/FileBytes.h"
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
bool SameSize(const SFileStamp& was, const SFileStamp& now)
{
    return was.valid && now.valid && was.size == now.size;
}

bool Matches(int fd, const SFileStamp& stamp)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && SFileStamp::Of(info) == stamp;
}

bool DigestOf(const std::string& path, const SFileStamp& stamp, std::uint64_t& value)
{
    // Not blocking: a FIFO put in the file's place must not hold the reader.
    const CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    return fd.Get() >= 0 && CFileVersion::Digest(fd.Get(), stamp, value);
}
}

// For example, a chmod on a 100-byte file moves only the change time, so sameBytes is asked;
// growth to 101 bytes is Changed without any reading.
CFileVersion::EVerdict CFileVersion::Judge(const SFileStamp& was, const SFileStamp& now,
                                           const std::function<EVerdict()>& sameBytes)
{
    if (now == was)
        return EVerdict::Same;
    if (!SameSize(was, now))
        return EVerdict::Changed;
    return sameBytes();
}

CFileVersion::EVerdict CFileVersion::Judge(int fd, const SFileStamp& was, std::uint64_t digest, const SFileStamp& now)
{
    return Judge(was, now, [&] {
        std::uint64_t value = 0;
        return Digest(fd, now, value) && value == digest ? EVerdict::Same : EVerdict::Changed;
    });
}

bool CFileVersion::Digest(int fd, const SFileStamp& stamp, std::uint64_t& value)
{
    if (!Matches(fd, stamp))
        return false;
    CByteDigest digest;
    const bool read = CFileBytes::EachPiece(fd, [&digest](const char* bytes, std::size_t length) {
        digest.Add(bytes, length);
        return true;
    });
    // The second match catches a file written while it was being read, whose digest could mix old
    // and new bytes; value is left untouched then.
    if (!read || !Matches(fd, stamp))
        return false;
    value = digest.Value();
    return true;
}

std::shared_ptr<CFileVersion::SDigest> CFileVersion::Read(const std::string& path, const SFileStamp& stamp)
{
    auto digest = std::make_shared<SDigest>();
    auto read = [path, stamp](SDigest& into) {
        std::uint64_t value = 0;
        if (DigestOf(path, stamp, value))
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
            // The thread shares ownership of the record and has its own copies of path and stamp,
            // so it can finish even if the version is destroyed or takes another file meanwhile.
            std::thread([digest, read] { read(*digest); }).detach();
        }
        catch (const std::system_error&)
        {
            // Without a thread the digest counts as failed, so a later comparison that needs the
            // bytes says Changed rather than staying Unknown.
            digest->state = SDigest::Failed;
        }
    }
    return digest;
}

void CFileVersion::Take(const std::string& path)
{
    const SFileStamp stamp = SFileStamp::Of(path);
    if (stamp.valid)
        Take(path, stamp);
}

void CFileVersion::Take(const std::string& path, const SFileStamp& stamp)
{
    // An unchanged stamp keeps its digest, even one still being read, so taking the same version
    // twice does not start a second reading.
    if (stamp != m_stamp || !m_digest)
        m_digest = Read(path, stamp);
    m_stamp = stamp;
    m_movedStamp = SFileStamp();
    m_movedDigest.reset();
}

void CFileVersion::Take(const SKnownVersion& version)
{
    // A fresh record, since a reader thread may still be writing to the old one.
    m_digest = std::make_shared<SDigest>();
    m_digest->value = version.digest;
    m_digest->state = version.stamp.valid ? SDigest::Read : SDigest::Failed;
    m_stamp = version.stamp;
    m_movedStamp = SFileStamp();
    m_movedDigest.reset();
}

CFileVersion::EVerdict CFileVersion::Compare(const std::string& path, const SFileStamp& now)
{
    return Judge(m_stamp, now, [&] { return CompareBytes(path, now); });
}

// The bytes under a new stamp of this version's size, read once for it.
CFileVersion::EVerdict CFileVersion::CompareBytes(const std::string& path, const SFileStamp& now)
{
    if (!m_digest)
        return EVerdict::Changed;
    // One reading serves each new stamp: repeated calls while the answer is Unknown look at the
    // same record, and a stamp that moves again starts another.
    if (now != m_movedStamp || !m_movedDigest)
    {
        m_movedStamp = now;
        m_movedDigest = Read(path, now);
    }
    const int mine = m_digest->state.load(std::memory_order_acquire);
    const int moved = m_movedDigest->state.load(std::memory_order_acquire);
    // Failure is tested before Reading, so one failed digest settles the answer without waiting
    // for the other.
    if (mine == SDigest::Failed || moved == SDigest::Failed)
        return EVerdict::Changed;
    if (mine == SDigest::Reading || moved == SDigest::Reading)
        return EVerdict::Unknown;
    if (m_digest->value != m_movedDigest->value)
        return EVerdict::Changed;
    // The same bytes: this version now has the new stamp.
    m_stamp = now;
    // The digest goes with the stamp, so the next comparison against that stamp is Same without a
    // reading.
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
