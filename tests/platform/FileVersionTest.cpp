// The judge of a file's version, which the editor and the suite's loads
// share, the reading of a file's bytes beneath it, and how a version
// crosses from a native module to the program.
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

#include "platform/ByteDigest.h"
#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileStamp.h"
#include "platform/FileVersion.h"
#include "platform/TextVersionDoor.h"
#include "support/TestSupport.h"

namespace
{
constexpr std::size_t kMiB = 1024 * 1024;

// Bytes of more than three pieces, no two pieces alike.
std::string Bytes()
{
    std::string bytes(3 * kMiB + 4321, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// The digest of the bytes handed over in pieces of these lengths, the rest
// as one last piece.
std::uint64_t DigestInPieces(const std::string& bytes, const std::vector<std::size_t>& cuts)
{
    CByteDigest digest;
    std::size_t at = 0;
    for (const std::size_t cut : cuts)
    {
        digest.Add(bytes.data() + at, cut);
        at += cut;
    }
    digest.Add(bytes.data() + at, bytes.size() - at);
    return digest.Value();
}

// Another program's change, the modification time put back after it (as
// touch -r does): only the change time shows it.
void WithTimesKept(const std::string& path, const std::function<void()>& change)
{
    struct stat before;
    ASSERT_EQ(0, ::stat(path.c_str(), &before));
    change();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}
}

// However a reader was handed the bytes (a load's pieces, the judge's own
// reading, a file system's short reads), a change of the file's mode alone
// is no new version, and bytes rewritten under the same size and times are.
TEST(FileVersion, AChangeOfModeAloneIsTheSameVersionHoweverTheBytesWereCutIntoPieces)
{
    const std::string bytes = Bytes();
    const struct
    {
        const char* name;
        std::vector<std::size_t> cuts;
    } cuttings[] = {
        {"one piece", {}},
        {"1 MiB and the rest", {kMiB}},
        {"a short read", {kMiB - 1, 4096 + 3, 7, 1}},
        {"bytes one at a time, then the rest", std::vector<std::size_t>(100, 1)},
    };
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> change;
        CFileVersion::EVerdict verdict;
    } changes[] = {
        {"its mode changed", [](const std::string& path) { ASSERT_EQ(0, ::chmod(path.c_str(), 0600)); },
         CFileVersion::EVerdict::Same},
        {"a byte rewritten, its times put back",
         [](const std::string& path) {
             const CFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
             ASSERT_EQ(1, ::pwrite(file.Get(), "#", 1, static_cast<off_t>(2 * kMiB)));
         },
         CFileVersion::EVerdict::Changed},
    };
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("version")));
    int serial = 0;
    for (const auto& cutting : cuttings)
        for (const auto& change : changes)
        {
            SCOPED_TRACE(std::string(cutting.name) + ", " + change.name);
            const std::string path = folder + "/f" + std::to_string(++serial);
            ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(path), bytes));
            ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
            const SFileStamp was = SFileStamp::Of(path);
            CFileVersion taken;
            taken.Take(path);
            const CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_GE(file.Get(), 0);

            WithTimesKept(path, [&] { change.change(path); });
            const SFileStamp now = SFileStamp::Of(path);
            ASSERT_NE(was, now) << "the change time moved";
            EXPECT_EQ(change.verdict, CFileVersion::Judge(file.Get(), was, DigestInPieces(bytes, cutting.cuts), now))
                << "a reader that digested the bytes itself";
            EXPECT_EQ(change.verdict, taken.Compare(path, now)) << "the editor's version";
        }
}

// A file the kernel makes up as it is read states a size that is not its
// own; read whole, it gives what it holds. A file of the user's states its
// size, and is read as far as it is asked.
TEST(FileBytes, AFileTheKernelMakesUpIsReadToItsEnd)
{
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("bytes")));
    ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(folder + "/kept"), "0123456789"));
    const struct
    {
        std::string path;
        bool statesItsSize;
        std::uint64_t most;
        const char* read;  // what is read, when known
    } cases[] = {
        {"/proc/self/status", false, kMiB, nullptr},
        {"/proc/version", false, kMiB, nullptr},
        {"/sys/devices/system/cpu/possible", false, kMiB, nullptr},
        {folder + "/kept", true, kMiB, "0123456789"},
        {folder + "/kept", true, 4, "0123"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const CFileDescriptor file(::open(c.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0 && !c.read)
            continue;
        ASSERT_GE(file.Get(), 0);
        EXPECT_EQ(c.statesItsSize, CFileBytes::StatesItsSize(file.Get()));
        struct stat info;
        ASSERT_EQ(0, ::fstat(file.Get(), &info));
        std::string bytes;
        ASSERT_TRUE(CFileBytes::ReadWhole(file.Get(), bytes, c.most, static_cast<std::uint64_t>(info.st_size)));
        if (c.read)
        {
            EXPECT_EQ(c.read, bytes);
            continue;
        }
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ('\n', bytes.back()) << "read to its end";
        EXPECT_NE(static_cast<std::uint64_t>(info.st_size), bytes.size()) << "not the size it states";
    }
}

// A tool that writes a file's old bytes back (a stash and its pop, a
// checkout of the same text) gives them a new time, often a new inode: the
// bytes decide, for a file of the version's size. A file larger than the UI
// thread reads is read beside it: Unknown until then, never a wait.
TEST(FileVersion, TheSameBytesWrittenBackAreTheSameVersionWhateverTheirTimeOrInode)
{
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("writtenback")));
    const std::string small = "int first;\n";
    const std::string large = Bytes() + Bytes();
    ASSERT_GT(static_cast<long long>(large.size()), CFileVersion::kReadAtOnce);
    // Writes the bytes to the path as a new file put in its place, or over
    // the file itself; the modification time a second later either way.
    const auto writeBack = [](const std::string& path, const std::string& bytes, bool newInode) {
        struct stat before;
        ASSERT_EQ(0, ::stat(path.c_str(), &before));
        const std::string written = newInode ? path + ".new" : path;
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(written), bytes));
        if (newInode)
        {
            ASSERT_EQ(0, ::rename(written.c_str(), path.c_str()));
        }
        struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        times[1].tv_sec += 1;
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
    };
    std::string otherLarge = large;
    otherLarge[large.size() / 2] ^= 1;
    const struct
    {
        const char* name;
        const std::string& was;
        std::string now;
        bool newInode;
        CFileVersion::EVerdict verdict;
    } cases[] = {
        {"the same bytes written over the file", small, small, false, CFileVersion::EVerdict::Same},
        {"the same bytes as a new file in its place", small, small, true, CFileVersion::EVerdict::Same},
        {"other bytes of the same size", small, "int other;\n", true, CFileVersion::EVerdict::Changed},
        {"bytes of another size", small, "int first; \n", false, CFileVersion::EVerdict::Changed},
        {"a large file's bytes as a new file in its place", large, large, true, CFileVersion::EVerdict::Same},
        {"a large file's other bytes of the same size", large, otherLarge, false, CFileVersion::EVerdict::Changed},
    };
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/f" + std::to_string(++serial);
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(path), c.was));
        CFileVersion taken;
        taken.Take(path);
        // The version's own bytes are read before another program writes.
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !taken.IsReading(); }));
        writeBack(path, c.now, c.newInode);
        const SFileStamp now = SFileStamp::Of(path);
        ASSERT_NE(taken.Stamp(), now);
        CFileVersion::EVerdict verdict = taken.Compare(path, now);
        if (static_cast<long long>(c.now.size()) > CFileVersion::kReadAtOnce)
        {
            // Read beside the caller, which is answered at once.
            EXPECT_EQ(CFileVersion::EVerdict::Unknown, verdict);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return !taken.IsReading(); }));
            verdict = taken.Compare(path, now);
        }
        EXPECT_EQ(c.verdict, verdict);
        if (c.verdict == CFileVersion::EVerdict::Same)
        {
            EXPECT_EQ(now, taken.Stamp()) << "the version has the new stamp";
        }
    }
}

// A version crosses from a native module to the program as text: it comes
// back whole, the largest numbers and times before the epoch included, and
// anything else is no version.
TEST(TextVersionDoor, AVersionComesBackWholeAndNothingElseIsOne)
{
    SKnownVersion version;
    version.stamp.valid = true;
    version.stamp.device = ~0ULL;
    version.stamp.inode = 1234567890123456789ULL;
    version.stamp.modified = 1766044800123456789LL;
    version.stamp.changed = -1000000001LL;
    version.stamp.size = 9437185;
    version.digest = 0xFEDCBA9876543210ULL;
    char text[CTextVersionDoor::kTextSize];
    CTextVersionDoor::Write(version, text);
    SKnownVersion read;
    ASSERT_TRUE(CTextVersionDoor::Read(text, std::strlen(text), read)) << text;
    EXPECT_TRUE(read.stamp == version.stamp);
    EXPECT_EQ(version.digest, read.digest);
    for (const char* other : {"", "1 2 3 4 5", "1 2 3 4 5 6 7", "1 2 3 4 5 x", "1  2 3 4 5 6", " 1 2 3 4 5 6",
                              "1 2 3 4 5 6 ", "-1 2 3 4 5 6", "1 2 3 4 5 18446744073709551616"})
    {
        EXPECT_FALSE(CTextVersionDoor::Read(other, std::strlen(other), read)) << '"' << other << '"';
    }
    EXPECT_FALSE(CTextVersionDoor::Read(nullptr, 0, read));
}
