#include "modules/qmsave/TextFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace
{
const char kBom[] = "\xEF\xBB\xBF";
const std::size_t kBomLength = 3;
// The bytes of a character cut by a piece's end that the next piece takes.
const std::size_t kCarryRoom = 4;

using EFailure = CTextFileReader::EFailure;

// Reads from `offset` until `length` bytes are in or the file ends; -1
// with errno on a failed read.
ssize_t ReadFullAt(int fd, char* bytes, std::size_t length, std::uint64_t offset)
{
    std::size_t filled = 0;
    while (filled < length)
    {
        const ssize_t got = ::pread(fd, bytes + filled, length - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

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
    char mark[kBomLength] = {};
    const ssize_t got = ReadFullAt(m_fd.Get(), mark, kBomLength, 0);
    if (got < 0)
    {
        m_result.failure = EFailure::Unreadable;
        m_result.error = errno;
        return;
    }
    m_result.bom = got == static_cast<ssize_t>(kBomLength) && std::memcmp(mark, kBom, kBomLength) == 0;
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
    const ssize_t got = ReadFullAt(m_fd.Get(), &m_raw[m_rawLength], want + (last ? 1 : 0), m_at);
    if (got < 0)
    {
        m_result.error = errno;
        throw std::runtime_error(std::strerror(m_result.error));
    }
    if (static_cast<std::size_t>(got) != want)
        Changed();
    if (m_at == m_start)
        m_digest = CByteDigest();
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
        m_result.encoding = m_result.bom ? "UTF-8 BOM" : m_utf8 ? "UTF-8" : "Latin-1";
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

bool CTextFileStream::Unchanged() const
{
    const auto sameSizeAndTime = [this](struct stat& now) {
        char more = 0;
        return ::fstat(m_fd.Get(), &now) == 0 && now.st_size == m_status.st_size &&
               SameTime(now.st_mtim, m_status.st_mtim) && ReadFullAt(m_fd.Get(), &more, 1, m_result.size) == 0;
    };
    struct stat now;
    if (!sameSizeAndTime(now))
        return false;
    if (SameTime(now.st_ctim, m_status.st_ctim))
        return true;
    // Read again: the page cache holds what was just read. A write meanwhile
    // moves the modification time.
    return SameBytes() && sameSizeAndTime(now);
}

bool CTextFileStream::SameBytes() const
{
    char mark[kBomLength] = {};
    if (m_result.bom &&
        (ReadFullAt(m_fd.Get(), mark, kBomLength, 0) != static_cast<ssize_t>(kBomLength) ||
         std::memcmp(mark, kBom, kBomLength) != 0))
        return false;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, m_result.size - m_start)), '\0');
    CByteDigest digest;
    std::uint64_t at = m_start;
    do
    {
        const std::uint64_t end = PieceEnd(at);
        const auto want = static_cast<std::size_t>(end - at);
        if (ReadFullAt(m_fd.Get(), &bytes[0], want, at) != static_cast<ssize_t>(want))
            return false;
        digest.Add(bytes.data(), want);
        at = end;
    } while (at < m_result.size);
    return digest.Value() == m_digest.Value();
}
