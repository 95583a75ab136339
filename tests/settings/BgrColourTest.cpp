// The settings store's colour texts, read and written without a display.
#include <gtest/gtest.h>

#include "settings/BgrColour.h"

// Decodes hexadecimal texts into colours and encodes them again, with blue in the highest byte of
// the number and red in the lowest. Text that gives no number reads as white.
TEST(BgrColour, TextsReadAsBlueGreenRed)
{
    struct Case
    {
        const char* text;
        int red, green, blue;
        // What encoding the decoded colour gives. It differs from `text` for lower-case, short,
        // long or unreadable input: "80" comes back as "000080".
        const char* written;
    };
    const Case cases[] = {
        {"abcdef", 0xEF, 0xCD, 0xAB, "ABCDEF"},
        {"ABCDEF", 0xEF, 0xCD, 0xAB, "ABCDEF"},
        {"ff8000", 0, 128, 255, "FF8000"},
        {"0000FF", 255, 0, 0, "0000FF"},
        {"FF0000", 0, 0, 255, "FF0000"},
        {"F3DCC0", 0xC0, 0xDC, 0xF3, "F3DCC0"},
        {"#000000", 255, 255, 255, "FFFFFF"},  // no leading digit
        {"", 255, 255, 255, "FFFFFF"},
        {"zz", 255, 255, 255, "FFFFFF"},
        {"80", 0x80, 0, 0, "000080"},          // the leading digits form the number
        {"00ff00 trailing", 0, 255, 0, "00FF00"},
        {"1234567890", 0x90, 0x78, 0x56, "567890"},  // only the low 24 bits count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const wxColour colour = CBgrColour::Decode(c.text);
        EXPECT_EQ(c.red, colour.Red());
        EXPECT_EQ(c.green, colour.Green());
        EXPECT_EQ(c.blue, colour.Blue());
        // The texts carry no alpha, so each colour, the white fallback included, must be opaque.
        EXPECT_EQ(wxALPHA_OPAQUE, colour.Alpha());
        EXPECT_EQ(c.written, CBgrColour::Encode(colour));
    }
}

TEST(BgrColour, ColoursWriteSixUpperCaseDigitsBlueFirst)
{
    // 171, 205 and 239 are 0xAB, 0xCD and 0xEF, so the red AB is written last.
    EXPECT_EQ("EFCDAB", CBgrColour::Encode(wxColour(171, 205, 239)));
    EXPECT_EQ("0000FF", CBgrColour::Encode(wxColour(255, 0, 0)));
    EXPECT_EQ("000000", CBgrColour::Encode(wxColour(0, 0, 0)));
}
