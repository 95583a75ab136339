#pragma once

#include <string>
#include <wx/colour.h>

// The settings store keeps colours as hexadecimal text in blue-green-red
// order: the number 0xBBGGRR. Reading takes the leading hexadecimal digits
// of the text (either case) as the number; a text without one reads as
// white. Writing gives six upper-case digits, blue first.
class CBgrColour
{
public:
    static wxColour Decode(const std::string& text);
    static std::string Encode(const wxColour& colour);
};
