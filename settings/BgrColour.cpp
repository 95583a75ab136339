#include "settings/BgrColour.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

wxColour CBgrColour::Decode(const std::string& text)
{
    // All bits set until a digit is read; only the low 24 bits matter, so
    // a longer number simply wraps.
    std::uint32_t value = 0xFFFFFFFFu;
    bool anyDigit = false;
    for (const char c : text)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        const int lower = std::tolower(static_cast<unsigned char>(c));
        const std::uint32_t digit = std::isdigit(lower) ? lower - '0' : lower - 'a' + 10;
        value = (anyDigit ? value << 4 : 0) | digit;
        anyDigit = true;
    }
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::string CBgrColour::Encode(const wxColour& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.Blue(), colour.Green(), colour.Red());
    return text;
}
