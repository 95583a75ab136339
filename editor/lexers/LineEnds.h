#pragma once

#include <cstring>

#include "editor/lexers/LexDocument.h"

// Where lines end, as the editing component counts them: a line feed ends a
// line, and so does a carriage return not followed by one (a CR LF pair ends
// at its line feed). text is a block of length bytes; positions are offsets
// into it.
namespace LineEnds
{
// Whether the byte at pos (0 <= pos < length) ends a line.
inline bool IsLineEnd(const char* text, Sci_Position length, Sci_Position pos)
{
    const char c = text[pos];
    return c == '\n' || (c == '\r' && (pos + 1 >= length || text[pos + 1] != '\n'));
}

// The first line end in [from, end), or end when there is none (end <= length).
// A carriage return just before end is judged by the byte after it, which may
// lie past end.
inline Sci_Position NextLineEnd(const char* text, Sci_Position length, Sci_Position from, Sci_Position end)
{
    if (from >= end)
        return end;
    // Before the first line feed, only the carriage return right in front of
    // it can be anything but a line end; both searches run at memory speed.
    const void* lf = std::memchr(text + from, '\n', static_cast<std::size_t>(end - from));
    const Sci_Position limit = lf ? static_cast<Sci_Position>(static_cast<const char*>(lf) - text) : end;
    const void* cr = std::memchr(text + from, '\r', static_cast<std::size_t>(limit - from));
    if (cr)
    {
        const Sci_Position at = static_cast<Sci_Position>(static_cast<const char*>(cr) - text);
        if (at + 1 < limit || IsLineEnd(text, length, at))
            return at;
    }
    return limit;
}
}
