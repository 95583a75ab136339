#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "modules/qmsave/TextFileReader.h"
#include "platform/ByteDigest.h"
#include "platform/FileDescriptor.h"
#include "platform/FileStamp.h"
#include "platform/FileVersion.h"

// A file checked as CTextFileReader::Read checks it while it is handed out
// in pieces, read once: a large file costs the control's copy and a piece,
// not two or three copies at once, and the load shows its progress from its
// first piece rather than after a reading of the whole file. Each piece is
// checked before it is handed out, converted as Read converts it, and ends
// on a whole character: the body first, then a last piece of at most the
// given size, which is read and checked before the body's first piece goes
// out when the file holds no more (a small file is refused before anyone
// is handed anything).
//
// What a piece finds may void what went before it:
//   - a NUL byte, or a Latin-1 text that grows over the limit: the file is
//     refused (Next throws SRefused; Result() says why);
//   - bytes that are no UTF-8 after UTF-8 characters were handed out: the
//     text is Latin-1 after all, and is handed out again from its start
//     (Next says so); where only ASCII went before, nothing is read again.
// A file that changes meanwhile makes Next or Finish throw
// std::runtime_error: the file no longer holds what was handed out. A
// change is what the version judge (platform/FileVersion.h) finds against
// the file as it was opened and the digest of the bytes handed out: a link
// made or removed, a mode or an owner changed is none. Bytes beyond the
// size it had are a change too.
//
// A file that states no size of its bytes (one the kernel makes up as it is
// read, under /proc or /sys, or a file of size 0) is read whole when it is
// opened, as Read reads every file, and handed out from what it gave.
class CTextFileStream
{
public:
    static constexpr std::size_t kPiece = 1024 * 1024;
    // The least buffer a file is read with.
    static constexpr std::size_t kLeastBuffer = 4096;

    // Thrown when a piece refuses the file.
    struct SRefused
    {
    };

    enum class EPiece
    {
        Body,
        Last
    };

    // Bytes held by the stream until the next call.
    struct SPiece
    {
        const char* bytes = nullptr;
        std::size_t length = 0;
    };

    // Opens the file and applies rules 1 and 2 of CTextFileReader: a
    // failure there is in Result() at once, and nothing is read.
    CTextFileStream(const char* path, std::uint64_t limit, std::size_t lastPiece);

    // The failure, or once the last piece is out what the file holds
    // (encoding, line ends, mark, size; the text stays empty).
    const CTextFileReader::SResult& Result() const { return m_result; }
    // The file's bytes, and how many of them have been read so far (a text
    // handed out again from its start does not count its bytes twice).
    std::uint64_t FileBytes() const { return m_result.size; }
    std::uint64_t BytesRead() const { return m_furthest; }
    // The bytes read so far, those read again counted again.
    std::uint64_t BytesReadInAll() const { return m_readInAll; }
    // The UTF-8 bytes handed out so far, the last piece's included once read.
    std::uint64_t TextBytes() const { return m_textBytes; }

    // The next piece. `fromStart` is set when what was handed out before
    // is void and this piece starts the text again.
    EPiece Next(SPiece& piece, bool& fromStart);
    // After the last piece: throws when the file changed since it was opened.
    void Finish() const;
    // Once finished, the version the text was read from: the file as it was
    // opened, and the digest of its bytes.
    SKnownVersion Version() const { return {m_stamp, m_digest.Value()}; }

private:
    std::uint64_t PieceEnd(std::uint64_t at) const;
    void ReadRaw(std::uint64_t end, bool last);
    bool Scan(bool last);
    bool Latin1() const { return !m_result.bom && !m_utf8; }
    void NoteLineEnd(const char* bytes, std::size_t length);
    SPiece Handout(bool last);
    void StartAgain();
    bool HoldWhenSizeless();
    long long ReadAt(char* bytes, std::size_t length, std::uint64_t offset) const;
    bool Unchanged() const;
    [[noreturn]] void Refuse(CTextFileReader::EFailure failure);

    CFileDescriptor m_fd;
    struct stat m_status = {};
    SFileStamp m_stamp;
    // A file that states no size: its bytes as it gave them when opened.
    bool m_sizeless = false;
    std::string m_held;
    CTextFileReader::SResult m_result;
    std::uint64_t m_limit;
    std::uint64_t m_textBytes = 0;
    // Raw file offsets: where the text starts (after a mark), where the last
    // piece starts, how far this reading got and the furthest any got.
    std::uint64_t m_start = 0;
    std::uint64_t m_lastStart = 0;
    std::uint64_t m_at = 0;
    std::uint64_t m_furthest = 0;
    std::uint64_t m_readInAll = 0;
    bool m_begun = false;
    bool m_utf8 = true;
    // Whether a byte over 0x7F was handed out while the text counted as UTF-8.
    bool m_handedHigh = false;
    bool m_eolFound = false;
    bool m_crPending = false;
    // The bytes of the piece in hand: what was carried (the start of a
    // character the piece completes, at most three bytes) and what was read.
    std::string m_raw;
    std::size_t m_rawLength = 0;
    std::size_t m_whole = 0;
    std::string m_converted;
    // Of the file's bytes from its start as far as this reading got.
    CByteDigest m_digest;
};
