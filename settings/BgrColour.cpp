/*
 * Converts between wxColour and the store's text: red 255, green 128, blue 0 is "0080FF", and
 * reading takes red from the lowest byte.
 */
#include "settings/BgrColour.h"

#include <cstdint>
#include <cstdio>

#include "settings/ColourText.h"

wxColour CBgrColour::Decode(const std::string& text)
{
    const std::uint32_t value = CColourText::Read(text);
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::string CBgrColour::Encode(const wxColour& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.Blue(), colour.Green(), colour.Red());
    return text;
}
