#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// A file read whole and checked for the editing control, which holds UTF-8:
//
//   1. the path must name a regular file (a pipe or a device is refused
//      before anything is read, so a FIFO cannot hold the caller);
//   2. a file larger than the limit is refused before it is read;
//   3. a byte-order mark (EF BB BF) is taken off: the rest is UTF-8 by
//      promise and kept byte for byte ("UTF-8 BOM");
//   4. a NUL byte anywhere refuses the file (a binary file);
//   5. bytes that are valid UTF-8 (no overlong forms, surrogates or values
//      beyond U+10FFFF, no sequence cut by the end) are "UTF-8"; anything
//      else is "Latin-1" and converted, each byte 0x80..0xFF to two bytes;
//      converted text beyond the limit is refused;
//   6. the first line end gives the line-end mode (the control's numbers:
//      CR LF 0, CR 1, LF 2); a file without one is LF.
//
// Nothing here knows Lua or the control: the module hands the text on.
class CTextFileReader
{
public:
    enum class EFailure
    {
        None,
        Open,       // the file cannot be opened or examined (error is errno)
        NotRegular, // a folder, pipe, device or socket
        Unreadable, // a read failed half-way (error is errno)
        Nul,        // it holds a NUL byte
        TooLarge,   // the file itself is over the limit (size says how large)
        Grown       // converted to UTF-8 it goes over the limit
    };

    static constexpr int kEolCrLf = 0;
    static constexpr int kEolCr = 1;
    static constexpr int kEolLf = 2;

    struct SResult
    {
        EFailure failure = EFailure::None;
        int error = 0;
        std::uint64_t size = 0;     // the file's bytes, as found
        std::string text;           // the control's UTF-8, mark taken off
        const char* encoding = "";  // one of platform/TextEncodings.h
        bool bom = false;
        int eol = kEolLf;
    };

    static SResult Read(const char* path, std::uint64_t limit);

    // The descriptor every reading starts from, or -1 with errno.
    static int OpenForReading(const char* path);
    // Rules 1 and 2 on a file opened by OpenForReading (errno still that of
    // the open when it failed): the failure, or none and the file's size,
    // with its status in `status`.
    static SResult CheckOpened(int fd, std::uint64_t limit, struct stat& status);

    // The checks alone, on bytes already read (the mark still in front).
    static SResult Examine(std::string bytes, std::uint64_t limit);

    // Whether the bytes are whole, valid UTF-8; with `high`, also whether
    // any of them is over 0x7F (set only when they are valid).
    static bool IsUtf8(const char* bytes, std::size_t length, bool* high = nullptr);
    static int FirstLineEnd(const char* bytes, std::size_t length);
    // How many leading bytes hold whole sequences: what follows is the start
    // of a character that the next bytes complete.
    static std::size_t WholeSequences(const char* bytes, std::size_t length);
    // The bytes of the sequence a lead byte starts: 1 for ASCII and for a
    // byte that starts none.
    static std::size_t SequenceLength(char lead);
    static std::size_t CountHighBytes(const char* bytes, std::size_t length);
    // Each byte 0x80..0xFF becomes the two bytes of U+0080..U+00FF.
    static void AppendLatin1AsUtf8(const char* bytes, std::size_t length, std::string& text);
};
