/*
 * Checks how CLuaText carries byte strings to wxString and back, mostly by converting both ways
 * and comparing the bytes. One table of awkward strings feeds the text conversion, repeated under
 * two locales, and the path conversion, run with wxConvFileName replaced. Tests that depend on the
 * locale stop if their LocaleScope did not take; those that swap the global conversion put it back
 * before they end.
 */
#include <clocale>
#include <string>
#include <gtest/gtest.h>
#include <wx/strconv.h>

#include "platform/LuaText.h"
#include "support/LocaleScope.h"

namespace
{
struct SBytesCase
{
    const char* what;
    // Carries its own length, as one row contains a NUL: built with 7, it keeps all seven bytes,
    // where the bare literal would end after two.
    std::string bytes;
};

const SBytesCase kTexts[] = {
    {"ASCII", "plain.txt"},
    {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"Latin-1", "caf\xE9 na\xEFve"},
    {"a lone continuation byte", "a\x80z"},
    {"a cut-off sequence at the end", "end\xE2\x82"},
    {"control characters", std::string("tab\there\r\nnext\x1B")},
    {"an embedded NUL", std::string("be\0fore", 7)},
    {"every byte", [] {
         std::string all;
         for (int b = 1; b < 256; ++b)
             all.push_back(static_cast<char>(b));
         return all;
     }()},
};

const char* const kLocales[] = {"C.UTF-8", "C"};
}

TEST(LuaText, EveryByteStringRoundTripsAndShowsInEveryLocale)
{
    for (const char* locale : kLocales)
    {
        qmtest::LocaleScope scope(locale);
        ASSERT_TRUE(scope.ok()) << locale;
        for (const SBytesCase& text : kTexts)
        {
            SCOPED_TRACE(std::string(locale) + ": " + text.what);
            const wxString wide = CLuaText::ToWx(text.bytes);
            EXPECT_FALSE(wide.empty());
            EXPECT_EQ(text.bytes, CLuaText::ToLua(wide));
        }
    }
}

TEST(LuaText, PathsKeepTheFileSystemsBytes)
{
    // What the toolkit's GUI start-up makes its file-name conversion: UTF-8,
    // with other bytes kept.
    wxMBConvUTF8 keepingBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxMBConv* const old = wxConvFileName;
    // The pointer now leads to a local, so it must be put back before the test returns. The loop's
    // checks are EXPECTs, which go on after a failure and so reach that line.
    wxConvFileName = &keepingBytes;
    for (const SBytesCase& text : kTexts)
    {
        SCOPED_TRACE(text.what);
        const wxString wide = CLuaText::PathToWx(text.bytes);
        EXPECT_FALSE(wide.empty());
        EXPECT_EQ(text.bytes, CLuaText::PathToLua(wide));
        // Passing the length keeps the row with a NUL from being compared only up to it.
        EXPECT_EQ(text.bytes, std::string(wide.fn_str().data(), wide.fn_str().length()));
    }
    wxConvFileName = old;
}

TEST(LuaText, ValidTextReadsAsItsCharacters)
{
    qmtest::LocaleScope scope("C.UTF-8");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(wxString(L"caf\u00E9"), CLuaText::ToWx("caf\xC3\xA9"));
    // One unreadable byte spoils only itself, not the text around it.
    const wxString mixed = CLuaText::ToWx("caf\xE9 ok");
    EXPECT_EQ(wxString(L"caf"), mixed.Left(3));
    EXPECT_EQ(wxString(L" ok"), mixed.Right(3));
    // Seven bytes give seven characters: three before, three after and one for E9, whose own
    // character is left open.
    EXPECT_EQ(7u, mixed.length());
}

TEST(LuaText, ACharacterTheCodePageCannotWriteReachesLuaAsUtf8)
{
    qmtest::LocaleScope scope("C");
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ("caf\xC3\xA9", CLuaText::ToLua(wxString(L"caf\u00E9")));
    EXPECT_EQ(std::string(), CLuaText::ToLua(wxString()));
    EXPECT_TRUE(CLuaText::ToWx(static_cast<const char*>(nullptr)).empty());
}

TEST(LuaText, RowsShowControlCharactersAsPicturesAndKeepTheRest)
{
    const struct
    {
        const wchar_t* text;
        // A control code's picture is U+2400 plus the code, so tab (9) gives U+2409; DEL (7F) is
        // apart, at U+2421.
        const wchar_t* shown;
    } cases[] = {
        {L"a\tb", L"a\u2409b"},
        {L"line\r\nnext", L"line\u240D\u240Anext"},
        {L"esc\x1B del\x7F", L"esc\u241B del\u2421"},
        {L"caf\u00E9", L"caf\u00E9"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString(c.shown), CLuaText::ForRow(wxString(c.text)));
}

TEST(LuaText, NameLabelsShowBytesOutsideUtf8AsTheirLatin1Characters)
{
    wxMBConvUTF8 keepingBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxMBConv* const old = wxConvFileName;
    wxConvFileName = &keepingBytes;
    const struct
    {
        const char* what;
        std::string bytes;
        const wchar_t* shown;
    } cases[] = {
        {"ASCII", "plain.txt", L"plain.txt"},
        {"UTF-8 untouched", "caf\xC3\xA9 \xE2\x82\xAC.txt", L"caf\u00E9 \u20AC.txt"},
        {"lone high bytes", "r\xE9sum\xE9.txt", L"r\u00E9sum\u00E9.txt"},
        {"UTF-8 and Latin-1 in one name", "\xC3\xA9t\xE9 \xA4", L"\u00E9t\u00E9 \u00A4"},
        {"a cut-off sequence", "end\xE2\x82", L"end\u00E2\u0082"},
        {"a control character", "tab\there", L"tab\u2409here"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString path = CLuaText::PathToWx(c.bytes);
        // A label cannot be turned back into a name, since its U+00E9 may stand for the bytes C3
        // A9 or for E9 alone. That is why the bytes are checked on the path.
        EXPECT_EQ(wxString(c.shown), CLuaText::ForLabel(path));
        EXPECT_EQ(c.bytes, CLuaText::PathToLua(path)) << "the path keeps its bytes";
    }
    wxConvFileName = old;
}
