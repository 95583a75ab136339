// Colour texts: one reading for the settings store and the scheme files.
#include <gtest/gtest.h>

#include "settings/BgrColour.h"
#include "settings/ColourText.h"
#include "settings/SchemeModel.h"

namespace
{
// The rule: blanks before the number are skipped; the hexadecimal digits
// that follow (either case), up to the first other character, are the
// number, of which the low 24 bits count; no digit there reads as white.
struct Case
{
    const char* text;
    std::uint32_t number;
};
const Case kCases[] = {
    {"FF0000", 0xFF0000},
    {"ff8000", 0xFF8000},
    {"aBcDeF", 0xABCDEF},
    {" FF0000", 0xFF0000},           // a blank before
    {"\t\r\n 00FF00", 0x00FF00},
    {"FF0000 ", 0xFF0000},           // a blank after
    {"00ff00 trailing", 0x00FF00},   // the leading digits form the number
    {"12zz", 0x000012},
    {"80", 0x000080},                // short: leading zeros
    {"0", 0x000000},
    {"1234567890", 0x567890},        // long: only the low 24 bits
    {"00000000000000000000ABCDEF", 0xABCDEF},
    {"#FF0000", CColourText::kNoNumber},  // no digit where the number starts
    {"0x123456", 0x000000},               // a 0, then no more digits
    {"-000001", CColourText::kNoNumber},
    {"zz", CColourText::kNoNumber},
    {"FF 0000", 0x0000FF},
    {"", CColourText::kNoNumber},
    {"   ", CColourText::kNoNumber},
    {"\xC3\xA9" "FF", CColourText::kNoNumber},  // a non-ASCII letter first
};
}

TEST(ColourText, TheLeadingHexadecimalNumberAfterBlanks)
{
    for (const Case& c : kCases)
    {
        EXPECT_EQ(c.number, CColourText::Read(std::string(c.text))) << '"' << c.text << '"';
        EXPECT_EQ(c.number, CColourText::Read(wxString::FromUTF8(c.text))) << '"' << c.text << '"';
    }
}

// Both stores read every text the same way, each in its own digit order.
TEST(ColourText, SettingsStoreAndSchemeFilesReadAlike)
{
    const wxColour kBlack(0, 0, 0);
    const wxColour kWhite(255, 255, 255);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        const std::uint32_t n = c.number;
        const wxColour bgr = CBgrColour::Decode(c.text);
        EXPECT_EQ(wxColour(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF), bgr);
        if (*c.text == '\0')
            continue;  // a missing scheme colour has its own default
        const wxColour rgb = CSchemeModel::ReadColour(wxString::FromUTF8(c.text), kBlack);
        EXPECT_EQ(wxColour((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF), rgb);
    }
    EXPECT_EQ(kBlack, CSchemeModel::ReadColour(wxString(), kBlack));
    EXPECT_EQ(kWhite, CSchemeModel::ReadColour(wxString(), kWhite));
}
