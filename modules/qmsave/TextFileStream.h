#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "modules/qmsave/TextFileReader.h"
#include "platform/FileDescriptor.h"

// A file checked as CTextFileReader::Read checks it, without ever holding
// its whole text: a large file then costs the control's copy and a piece,
// not two or three copies at once. The constructor reads the file through
// in pieces and finds what Read would (the result's text stays empty); the
// text is then read again and handed out in pieces, converted as Read
// converts it, each ending on a whole character: the body first, then a
// last piece of at most kLastPiece bytes. A file that fits in one piece is
// not read again: its pieces come from the bytes it was checked in, which
// are all it holds, so the check costs no second reading of a small file.
//
// A file that changes between the check and the end of the hand-out (its
// size, its times) makes the hand-out throw: the file no longer holds what
// was handed out.
class CTextFileStream
{
public:
    static constexpr std::size_t kPiece = 1024 * 1024;
    // The least buffer the check reads a file with.
    static constexpr std::size_t kLeastBuffer = 4096;

    CTextFileStream(const char* path, std::uint64_t limit, std::size_t lastPiece);

    const CTextFileReader::SResult& Result() const { return m_result; }
    // The UTF-8 bytes the pieces add up to.
    std::uint64_t TextBytes() const { return m_textBytes; }

    // The next piece of the body into `piece` (replaced); false once the
    // body is all handed out.
    bool NextBodyPiece(std::string& piece);
    // The last piece, once the body is out.
    void LastPiece(std::string& piece);

private:
    void Check(std::uint64_t limit);
    void Scan(const char* bytes, std::size_t length, bool atEnd);
    void NoteLineEnd(const char* bytes, std::size_t length);
    void FindLastPiece(std::size_t lastPiece);
    void ReadPiece(std::uint64_t end, std::string& piece);
    void TakeHeldPiece(std::uint64_t end, std::string& piece);
    bool Unchanged() const;
    void Fail(CTextFileReader::EFailure failure, int error = 0);

    CFileDescriptor m_fd;
    struct stat m_status = {};
    CTextFileReader::SResult m_result;
    std::uint64_t m_textBytes = 0;
    // Raw file offsets: where the text starts (after a mark), where the
    // last piece starts, how far the second reading got.
    std::uint64_t m_start = 0;
    std::uint64_t m_lastStart = 0;
    std::uint64_t m_at = 0;
    // What the first reading carries from one piece to the next.
    bool m_utf8 = true;
    // Whether the whole file is in m_buffer, from m_heldFrom on.
    bool m_held = false;
    std::uint64_t m_heldFrom = 0;
    bool m_eolFound = false;
    bool m_crPending = false;
    std::size_t m_highBytes = 0;
    std::string m_buffer;
    std::string m_carry;
};
