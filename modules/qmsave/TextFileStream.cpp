#include "modules/qmsave/TextFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "platform/FileBytes.h"
#include "platform/FileVersion.h"
#include "platform/TextEncodings.h"

namespace
{
const char kBom[] = "\xEF\xBB\xBF";
const std::size_t kBomLength = 3;
// The bytes of a character cut by a piece's end that the next piece takes.
const std::size_t kCarryRoom = 4;

using EFailure = CTextFileReader::EFailure;

[[noreturn]] void Changed()
{
    throw std::runtime_error("the file changed while it was read");
}
}

CTextFileStream::CTextFileStream(const char* path, std::uint64_t limit, std::size_t lastPiece)
    : m_fd(CTextFileReader::OpenForReading(path)),
      m_result(CTextFileReader::CheckOpened(m_fd.Get(), limit, m_status)),
      m_limit(limit)
{
    if (m_result.failure != EFailure::None)
        return;
    m_stamp = SFileStamp::Of(m_status);
    if (!HoldWhenSizeless())
        return;
    char mark[kBomLength] = {};
    const long long got = ReadAt(mark, kBomLength, 0);
    if (got < 0)
    {
        m_result.failure = EFailure::Unreadable;
        m_result.error = errno;
        return;
    }
    m_result.bom = got == static_cast<long long>(kBomLength) && std::memcmp(mark, kBom, kBomLength) == 0;
    m_start = m_result.bom ? kBomLength : 0;
    // The last piece is read raw: Latin-1 may double it.
    const std::uint64_t end = m_result.size;
    m_lastStart = end - std::min<std::uint64_t>(end - std::min(end, m_start), lastPiece / 2);
    m_lastStart = std::max(m_lastStart, m_start);
    m_at = m_start;
    // A piece, or less for a file that is smaller: a small file would
    // otherwise pay for a whole piece.
    const std::size_t capacity = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(end - std::min(end, m_start) + 1, kLeastBuffer, kPiece));
    m_raw.resize(capacity + kCarryRoom);
}

// A file that states no size of its bytes (one the kernel makes up as it is
// read, or one of size 0) is read whole at once, as CTextFileReader::Read
// reads every file, and handed out from what it gave: its size is that.
// False when the reading fails or the file is over the limit.
bool CTextFileStream::HoldWhenSizeless()
{
    if (m_result.size > 0 && CFileBytes::StatesItsSize(m_fd.Get()))
        return true;
    m_sizeless = true;
    if (!CFileBytes::ReadWhole(m_fd.Get(), m_held, m_limit + 1, m_result.size))
    {
        m_result.failure = EFailure::Unreadable;
        m_result.error = errno;
        return false;
    }
    m_result.size = m_held.size();
    if (m_result.size > m_limit)
    {
        m_result.failure = EFailure::TooLarge;
        return false;
    }
    return true;
}

long long CTextFileStream::ReadAt(char* bytes, std::size_t length, std::uint64_t offset) const
{
    if (!m_sizeless)
        return CFileBytes::ReadAt(m_fd.Get(), bytes, length, offset);
    const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_held.size()));
    const std::size_t count = std::min(length, m_held.size() - at);
    if (count > 0)
        std::memcpy(bytes, m_held.data() + at, count);
    return static_cast<long long>(count);
}

[[noreturn]] void CTextFileStream::Refuse(EFailure failure)
{
    m_result.failure = failure;
    throw SRefused();
}

// Pieces are read from the text's start to the last piece, a whole piece
// at a time, and then the last piece: the same pieces in every reading.
std::uint64_t CTextFileStream::PieceEnd(std::uint64_t at) const
{
    return at >= m_lastStart ? m_result.size : std::min<std::uint64_t>(at + kPiece, m_lastStart);
}

// The carried bytes stay in front; what is read follows them. The last
// piece must end the file: one byte more, and the file has grown.
void CTextFileStream::ReadRaw(std::uint64_t end, bool last)
{
    const auto want = static_cast<std::size_t>(end - m_at);
    const long long got = ReadAt(&m_raw[m_rawLength], want + (last ? 1 : 0), m_at);
    if (got < 0)
    {
        m_result.error = errno;
        throw std::runtime_error(std::strerror(m_result.error));
    }
    if (static_cast<std::size_t>(got) != want)
        Changed();
    // The digest is of the file's bytes from its start, the mark included,
    // as the judge of a version reads them.
    if (m_at == m_start)
    {
        m_digest = CByteDigest();
        if (m_result.bom)
            m_digest.Add(kBom, kBomLength);
    }
    m_digest.Add(&m_raw[m_rawLength], want);
    m_rawLength += want;
    m_readInAll += want;
    m_at = end;
    m_furthest = std::max(m_furthest, m_at);
}

// False when the text turned out to be Latin-1 after UTF-8 characters were
// handed out: it starts again.
bool CTextFileStream::Scan(bool last)
{
    const char* bytes = m_raw.data();
    if (std::memchr(bytes, '\0', m_rawLength))
        Refuse(EFailure::Nul);
    NoteLineEnd(bytes, m_rawLength);
    if (Latin1())
    {
        m_whole = m_rawLength;
        return true;
    }
    m_whole = last ? m_rawLength : CTextFileReader::WholeSequences(bytes, m_rawLength);
    if (m_result.bom)
        return true;
    bool high = false;
    if (CTextFileReader::IsUtf8(bytes, m_whole, &high))
    {
        m_handedHigh = m_handedHigh || high;
        return true;
    }
    m_utf8 = false;
    m_whole = m_rawLength;
    // Only ASCII went before: it reads the same as Latin-1.
    return !m_handedHigh;
}

void CTextFileStream::StartAgain()
{
    m_at = m_start;
    m_rawLength = 0;
    m_textBytes = 0;
    m_eolFound = false;
    m_crPending = false;
    m_result.eol = CTextFileReader::kEolLf;
}

CTextFileStream::SPiece CTextFileStream::Handout(bool last)
{
    SPiece piece;
    if (Latin1())
    {
        m_converted.clear();
        CTextFileReader::AppendLatin1AsUtf8(m_raw.data(), m_rawLength, m_converted);
        m_rawLength = 0;
        piece = {m_converted.data(), m_converted.size()};
    }
    else
        piece = {m_raw.data(), m_whole};
    m_textBytes += piece.length;
    if (m_textBytes > m_limit)
        Refuse(EFailure::Grown);
    if (last)
    {
        if (m_crPending)
            m_result.eol = CTextFileReader::kEolCr;
        const TextEncodings::EName name = m_result.bom ? TextEncodings::Utf8Bom
                                          : m_utf8     ? TextEncodings::Utf8
                                                       : TextEncodings::Latin1;
        m_result.encoding = TextEncodings::kNames[name];
    }
    return piece;
}

CTextFileStream::EPiece CTextFileStream::Next(SPiece& piece, bool& fromStart)
{
    fromStart = false;
    // The bytes of a character the last piece handed out left cut.
    if (!Latin1() && m_begun)
    {
        const std::size_t carried = m_rawLength - m_whole;
        std::memmove(&m_raw[0], m_raw.data() + m_whole, carried);
        m_rawLength = carried;
    }
    m_begun = true;
    for (;;)
    {
        const bool last = m_at >= m_lastStart;
        ReadRaw(PieceEnd(m_at), last);
        if (!Scan(last))
        {
            StartAgain();
            fromStart = true;
            continue;
        }
        piece = Handout(last);
        return last ? EPiece::Last : EPiece::Body;
    }
}

void CTextFileStream::NoteLineEnd(const char* bytes, std::size_t length)
{
    if (m_eolFound || length == 0)
        return;
    if (m_crPending)
    {
        m_result.eol = bytes[0] == '\n' ? CTextFileReader::kEolCrLf : CTextFileReader::kEolCr;
        m_crPending = false;
        m_eolFound = true;
        return;
    }
    const auto* cr = static_cast<const char*>(std::memchr(bytes, '\r', length));
    const auto* lf = static_cast<const char*>(std::memchr(bytes, '\n', cr ? static_cast<std::size_t>(cr - bytes) : length));
    if (!lf && !cr)
        return;
    if (!lf && cr + 1 == bytes + length)
    {
        m_crPending = true;
        return;
    }
    m_result.eol = CTextFileReader::FirstLineEnd(bytes, length);
    m_eolFound = true;
}

void CTextFileStream::Finish() const
{
    if (!Unchanged())
        Changed();
}

// The file as the version judge finds it now (platform/FileVersion.h),
// and no byte beyond the size it had: a file that grew shows it there
// before its size does. A file that states no size is judged by its stamp
// alone.
bool CTextFileStream::Unchanged() const
{
    struct stat now;
    if (::fstat(m_fd.Get(), &now) != 0)
        return false;
    char more = 0;
    if (!m_sizeless && CFileBytes::ReadAt(m_fd.Get(), &more, 1, m_result.size) != 0)
        return false;
    return CFileVersion::Judge(m_fd.Get(), m_stamp, m_digest.Value(), SFileStamp::Of(now)) ==
           CFileVersion::EVerdict::Same;
}
