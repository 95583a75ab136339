/*
 * Reads both string types through one template, ReadNumber; the overloads differ in how they turn
 * a character into a code.
 */
#include "settings/ColourText.h"

namespace
{
bool IsBlank(std::uint32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int DigitValue(std::uint32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

template <class Text, class CodeOf>
std::uint32_t ReadNumber(const Text& text, CodeOf codeOf)
{
    auto c = text.begin();
    while (c != text.end() && IsBlank(codeOf(*c)))
        ++c;
    std::uint32_t value = CColourText::kNoNumber;
    bool anyDigit = false;
    for (; c != text.end(); ++c)
    {
        const int digit = DigitValue(codeOf(*c));
        if (digit < 0)
            break;
        // The first digit replaces the all-ones start value instead of being shifted into it, so
        // "F" gives 0x00000F. The mask drops what moves past 24 bits: "1FF8040" ends as 0xFF8040.
        value = ((anyDigit ? value << 4 : 0) | static_cast<std::uint32_t>(digit)) & 0xFFFFFF;
        anyDigit = true;
    }
    return value;
}
}

std::uint32_t CColourText::Read(const std::string& text)
{
    // Going through unsigned char keeps bytes above 0x7F at 128..255 where char is signed.
    return ReadNumber(text, [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c)); });
}

std::uint32_t CColourText::Read(const wxString& text)
{
    return ReadNumber(text, [](const wxUniChar& c) { return static_cast<std::uint32_t>(c.GetValue()); });
}
