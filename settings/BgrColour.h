#pragma once

#include <string>
#include <wx/colour.h>

// The settings store keeps colours as hexadecimal text in blue-green-red
// order: the number 0xBBGGRR, read as every colour text is (CColourText: a
// text without a number reads as white). Writing gives six upper-case
// digits, blue first.
class CBgrColour
{
public:
    static wxColour Decode(const std::string& text);
    static std::string Encode(const wxColour& colour);
};
