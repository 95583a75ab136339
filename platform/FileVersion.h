#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileStamp.h"

// A version of a file whose bytes are known by their digest, as the native
// code that moved them knows it: a load that completed read the file under
// this stamp, these bytes; a save that completed put a file of this stamp,
// these bytes, in place. No one reads the file again to learn them.
struct SKnownVersion
{
    SFileStamp stamp;
    std::uint64_t digest = 0;
};

// A version of a file as the editor took it (loaded or saved), which tells
// a change of its bytes from a change of its mode, owner or links alone.
//
// The rule, the one every reader of a file judges a change by (the editor's
// versions here, the suite's loads in qmsave, which compiles this file in):
// the file is still the version when its stamp is the same. A stamp takes
// any move of the change time for a new text, since a writer that keeps the
// size and puts the old modification time back moves nothing else; but a
// chmod moves it too, and a tool that writes a file's old bytes back (a
// stash put back, a checkout of the same text) gives them a new time, even
// a new inode. So where the stamp moved and the size did not, the bytes
// decide: a version keeps the digest of the file's bytes as they were under
// its stamp (CByteDigest, the same however the bytes were cut into pieces),
// and a file of its size is still this version when its bytes give the same
// digest. A file of another size is a change.
//
// A digest is taken only of a regular file whose stamp is the same before
// and after the reading; any other reading fails, and a failed digest is
// never the same as another. A version taken here reads a file of up to
// kReadAtOnce bytes where asked (the page cache holds a file just loaded or
// saved: milliseconds); a larger one on a thread of its own, so that the UI
// thread never reads a large file: until it is read the answer is Unknown.
class CFileVersion
{
public:
    enum class EVerdict
    {
        Same,
        Changed,
        Unknown   // the size is the same and a digest is still being read
    };

    static constexpr long long kReadAtOnce = 4 * 1024 * 1024;

    // The rule: whether the file whose stamp is now `now` is still the
    // version of stamp `was`; `sameBytes` is asked only where the stamp
    // moved and the size did not.
    static EVerdict Judge(const SFileStamp& was, const SFileStamp& now, const std::function<EVerdict()>& sameBytes);
    // The rule for a reader that digested the bytes of version `was` itself
    // and holds the file open: its bytes under `now`, where they decide,
    // are read at once through `fd`.
    static EVerdict Judge(int fd, const SFileStamp& was, std::uint64_t digest, const SFileStamp& now);
    // The digest of the bytes of the file open at `fd`, which must have the
    // stamp before and after the reading; false when it had not, or a read
    // failed.
    static bool Digest(int fd, const SFileStamp& stamp, std::uint64_t& value);

    // Takes the version the file at the path has now; a file that cannot be
    // examined leaves the version as it was.
    void Take(const std::string& path);
    // Takes the version of the given stamp (one examined before, such as the
    // file as a load began to read it).
    void Take(const std::string& path, const SFileStamp& stamp);
    // Takes a version whose bytes are known: nothing is read.
    void Take(const SKnownVersion& version);

    const SFileStamp& Stamp() const { return m_stamp; }

    // Whether the file at the path, whose stamp is now `now`, is still this
    // version.
    EVerdict Compare(const std::string& path, const SFileStamp& now);
    // Whether a digest the last comparison waited for is still being read:
    // until it is, comparing again can only say Unknown.
    bool IsReading() const;

private:
    struct SDigest;   // shared with the thread that reads it

    static std::shared_ptr<SDigest> Read(const std::string& path, const SFileStamp& stamp);
    EVerdict CompareBytes(const std::string& path, const SFileStamp& now);

    SFileStamp m_stamp;
    std::shared_ptr<SDigest> m_digest;
    // The last stamp met of this version's size, and its digest.
    SFileStamp m_movedStamp;
    std::shared_ptr<SDigest> m_movedDigest;
};
