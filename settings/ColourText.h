#pragma once

#include <cstdint>
#include <string>
#include <wx/string.h>

// The one reading of a colour text, for the settings store (blue-green-red
// digits) and the scheme files (red-green-blue digits) alike.
//
// A colour text holds a hexadecimal number: blanks (space, tab, line ends)
// before it are skipped, then the hexadecimal digits that follow, in either
// case, up to the first other character form the number. Only its low 24
// bits count, so a longer number wraps and a shorter one has leading zeros.
// A text that has no digit there (empty, "#FF0000", "0x" is 0 then "x")
// holds no number: all 24 bits set, which is white in either order.
class CColourText
{
public:
    static constexpr std::uint32_t kNoNumber = 0xFFFFFF;

    static std::uint32_t Read(const std::string& text);
    static std::uint32_t Read(const wxString& text);
};
