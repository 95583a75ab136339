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

using EFailure = CTextFileReader::EFailure;

// Reads until `length` bytes are in or the file ends; -1 with errno on a
// failed read.
ssize_t ReadFull(int fd, char* bytes, std::size_t length)
{
    std::size_t filled = 0;
    while (filled < length)
    {
        const ssize_t got = ::read(fd, bytes + filled, length - filled);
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
      m_result(CTextFileReader::CheckOpened(m_fd.Get(), limit, m_status))
{
    if (m_result.failure != EFailure::None)
        return;
    Check(limit);
    if (m_result.failure == EFailure::None)
        FindLastPiece(lastPiece);
}

void CTextFileStream::Fail(EFailure failure, int error)
{
    m_result.failure = failure;
    m_result.error = error;
}

void CTextFileStream::Check(std::uint64_t limit)
{
    // A piece, or less for a file that is smaller: a small file would
    // otherwise pay for clearing a whole piece. One that grows meanwhile is
    // read on in as many readings as it takes.
    const std::uint64_t known = static_cast<std::uint64_t>(std::max<off_t>(m_status.st_size, 0)) + 1;
    const auto capacity = static_cast<std::size_t>(std::clamp<std::uint64_t>(known, kLeastBuffer, kPiece));
    m_buffer.resize(capacity);
    std::uint64_t total = 0;
    for (;;)
    {
        const ssize_t got = ReadFull(m_fd.Get(), &m_buffer[0], capacity);
        if (got < 0)
            return Fail(EFailure::Unreadable, errno);
        const char* bytes = m_buffer.data();
        auto length = static_cast<std::size_t>(got);
        if (total == 0)
        {
            m_result.bom = length >= kBomLength && std::memcmp(bytes, kBom, kBomLength) == 0;
            m_start = m_result.bom ? kBomLength : 0;
            bytes += m_start;
            length -= m_start;
        }
        total += static_cast<std::uint64_t>(got);
        // A file that grows while it is read is read on until it is over the limit.
        if (total > limit)
        {
            m_result.size = total;
            return Fail(EFailure::TooLarge);
        }
        const bool atEnd = static_cast<std::size_t>(got) < capacity;
        Scan(bytes, length, atEnd);
        if (m_result.failure != EFailure::None || atEnd)
            break;
    }
    if (m_result.failure != EFailure::None)
        return;
    m_result.size = total;
    // Every reading went into the same buffer, and only the first held bytes.
    m_held = total <= capacity;
    if (m_crPending)
        m_result.eol = CTextFileReader::kEolCr;
    m_textBytes = total - m_start;
    if (m_result.bom)
        m_result.encoding = "UTF-8 BOM";
    else if (m_utf8)
        m_result.encoding = "UTF-8";
    else
    {
        m_result.encoding = "Latin-1";
        m_textBytes += m_highBytes;
        if (m_textBytes > limit)
            return Fail(EFailure::Grown);
    }
    // What the second reading must find again.
    if (::fstat(m_fd.Get(), &m_status) != 0)
        return Fail(EFailure::Unreadable, errno);
}

void CTextFileStream::Scan(const char* bytes, std::size_t length, bool atEnd)
{
    if (std::memchr(bytes, '\0', length))
        return Fail(EFailure::Nul);
    NoteLineEnd(bytes, length);
    m_highBytes += CTextFileReader::CountHighBytes(bytes, length);
    if (m_result.bom || !m_utf8)
        return;
    // A character cut by the end of a piece is checked whole, joined with
    // the bytes of this piece that complete it, and nothing more: whatever
    // follows it is this piece's own, judged as any other, wherever the
    // piece ends (the file's end cuts a character only where it truly ends).
    std::size_t from = 0;
    if (!m_carry.empty())
    {
        const std::size_t missing = CTextFileReader::SequenceLength(m_carry[0]) - m_carry.size();
        from = std::min(length, missing);
        std::string joint = m_carry;
        joint.append(bytes, from);
        m_utf8 = CTextFileReader::IsUtf8(joint.data(), joint.size());
        m_carry.clear();
    }
    const char* rest = bytes + from;
    const std::size_t restLength = length - from;
    const std::size_t whole = atEnd ? restLength : CTextFileReader::WholeSequences(rest, restLength);
    m_utf8 = m_utf8 && CTextFileReader::IsUtf8(rest, whole);
    m_carry.assign(rest + whole, restLength - whole);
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

// The last piece starts on a character, so that whoever hears of it is
// handed whole ones; converted, it stays within `lastPiece` bytes.
void CTextFileStream::FindLastPiece(std::size_t lastPiece)
{
    const bool latin1 = !m_result.bom && !m_utf8;
    const std::uint64_t raw = latin1 ? lastPiece / 2 : lastPiece - kBomLength;
    const std::uint64_t end = m_result.size;
    m_lastStart = end - std::min<std::uint64_t>(end - m_start, raw);
    for (int back = 0; !latin1 && back < 3 && m_lastStart > m_start; ++back)
    {
        unsigned char byte = 0;
        if (::pread(m_fd.Get(), &byte, 1, static_cast<off_t>(m_lastStart)) != 1 || (byte & 0xC0) != 0x80)
            break;
        --m_lastStart;
    }
    m_at = m_start;
    m_carry.clear();
    // A held file stays read to its end: LastPiece finds there whether it grew.
    if (m_held)
        return;
    if (::lseek(m_fd.Get(), static_cast<off_t>(m_start), SEEK_SET) < 0)
        Fail(EFailure::Unreadable, errno);
    std::string().swap(m_buffer);
}

// The pieces of a held file end where FindLastPiece put the last one's
// start, on a character, so no bytes are carried from one to the next. The
// body of a UTF-8 text takes the buffer itself rather than a copy of the
// size of the file; the buffer keeps only the last piece's bytes.
void CTextFileStream::TakeHeldPiece(std::uint64_t end, std::string& piece)
{
    const auto from = static_cast<std::size_t>(m_at - m_heldFrom);
    const auto length = static_cast<std::size_t>(end - m_at);
    m_at = end;
    if (!m_result.bom && !m_utf8)
    {
        piece.clear();
        CTextFileReader::AppendLatin1AsUtf8(m_buffer.data() + from, length, piece);
        return;
    }
    if (end == m_result.size)
    {
        piece.assign(m_buffer, from, length);
        return;
    }
    std::string rest(m_buffer, from + length);
    m_buffer.resize(from + length);
    m_buffer.erase(0, from);
    piece.swap(m_buffer);
    m_buffer.swap(rest);
    m_heldFrom = end;
}

void CTextFileStream::ReadPiece(std::uint64_t end, std::string& piece)
{
    if (m_held)
        return TakeHeldPiece(end, piece);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - m_at));
    const bool latin1 = !m_result.bom && !m_utf8;
    std::string& into = latin1 ? m_buffer : piece;
    into.assign(m_carry);
    const std::size_t carried = into.size();
    into.resize(carried + want);
    const ssize_t got = ReadFull(m_fd.Get(), &into[carried], want);
    if (got < 0 || static_cast<std::size_t>(got) != want)
        Changed();
    m_at += want;
    const std::size_t whole = m_at == end || latin1 ? into.size() : CTextFileReader::WholeSequences(into.data(), into.size());
    m_carry.assign(into, whole, std::string::npos);
    into.resize(whole);
    if (latin1)
    {
        piece.clear();
        CTextFileReader::AppendLatin1AsUtf8(m_buffer.data(), m_buffer.size(), piece);
    }
}

bool CTextFileStream::NextBodyPiece(std::string& piece)
{
    if (m_at >= m_lastStart)
        return false;
    ReadPiece(m_lastStart, piece);
    return true;
}

void CTextFileStream::LastPiece(std::string& piece)
{
    piece.clear();
    if (m_at < m_result.size)
        ReadPiece(m_result.size, piece);
    char more = 0;
    if (ReadFull(m_fd.Get(), &more, 1) != 0 || !Unchanged())
        Changed();
}

bool CTextFileStream::Unchanged() const
{
    struct stat now;
    return ::fstat(m_fd.Get(), &now) == 0 && now.st_size == m_status.st_size && now.st_ino == m_status.st_ino &&
           SameTime(now.st_mtim, m_status.st_mtim) && SameTime(now.st_ctim, m_status.st_ctim);
}
