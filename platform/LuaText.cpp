/*
 * Converts text between Lua's bytes and the toolkit's characters, and prepares text for display.
 * Under a UTF-8 locale the toolkit's converter does the work on whole strings; under any other,
 * the C library goes character by character. Both park an unreadable byte at kByteBase plus its
 * value, which the way back and the display methods recognise through IsByteCharacter.
 */
#include "platform/LuaText.h"

#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <wx/strconv.h>

namespace
{
// Where the toolkit's file-name conversion puts bytes that are not UTF-8.
constexpr wchar_t kByteBase = 0x100000;

// The range holds one character for each byte value: the byte 0xE9 is U+1000E9.
bool IsByteCharacter(wchar_t c)
{
    return c >= kByteBase && c <= kByteBase + 0xFF;
}

bool LocaleIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

const wxMBConv& Utf8KeepingBytes()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

// Any other code page: the C library's conversion one character at a time.
std::wstring DecodeWithLocale(const char* bytes, size_t length)
{
    std::wstring result;
    result.reserve(length);
    std::mbstate_t state{};
    size_t pos = 0;
    while (pos < length)
    {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, bytes + pos, length - pos, &state);
        // -1 is an invalid sequence and -2 one cut off by the end of the input. Either way one
        // byte is kept as a byte character, and decoding restarts at the next with a fresh state,
        // as the old one is no longer usable.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
        {
            state = std::mbstate_t{};
            result.push_back(kByteBase + static_cast<unsigned char>(bytes[pos++]));
            continue;
        }
        result.push_back(c);
        // A result of 0 means a null character was decoded; it still takes up one byte, and
        // without this step the loop would stay on it for ever.
        pos += n == 0 ? 1 : n;
    }
    return result;
}

// Chooses one to four bytes by the size of the character: U+00E9 is below 0x800 and gives 0xC3
// 0xA9.
void AppendUtf8(std::string& out, wchar_t wide)
{
    const auto c = static_cast<unsigned long>(wide);
    if (c < 0x80)
        out.push_back(static_cast<char>(c));
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeWithLocale(const wxString& text)
{
    std::string result;
    result.reserve(text.length());
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const wxUniChar& unit : text)
    {
        const wchar_t c = static_cast<wchar_t>(unit.GetValue());
        // Tested before the locale's conversion, which knows nothing of this use of the range and
        // could not give the original byte back.
        if (IsByteCharacter(c))
        {
            result.push_back(static_cast<char>(c - kByteBase));
            continue;
        }
        const size_t n = std::wcrtomb(buffer, c, &state);
        if (n == static_cast<size_t>(-1))
        {
            // The state is unspecified after a failure, so it is reset before the next character.
            state = std::mbstate_t{};
            AppendUtf8(result, c);
            continue;
        }
        result.append(buffer, n);
    }
    return result;
}

// The length is passed along so that null characters inside the text do not cut it short.
wxString FromCharacters(const wxWCharBuffer& wide)
{
    return wxString(wide.data(), wide.length());
}
}

wxString CLuaText::ToWx(const char* bytes, size_t length)
{
    if (length == 0)
        return wxString();
    if (LocaleIsUtf8())
        return FromCharacters(Utf8KeepingBytes().cMB2WC(bytes, length, nullptr));
    return wxString(DecodeWithLocale(bytes, length));
}

wxString CLuaText::ToWx(const char* bytes)
{
    return bytes ? ToWx(bytes, std::strlen(bytes)) : wxString();
}

std::string CLuaText::ToLua(const wxString& text)
{
    if (text.empty())
        return std::string();
    if (LocaleIsUtf8())
    {
        const wxCharBuffer utf8 = Utf8KeepingBytes().cWC2MB(text.wc_str(), text.length(), nullptr);
        // A null buffer means the whole string was refused; the conversion by character below then
        // takes over.
        if (utf8.data())
            return std::string(utf8.data(), utf8.length());
    }
    return EncodeWithLocale(text);
}

wxString CLuaText::PathToWx(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    // Outside a GUI program the file-name conversion is the C library's,
    // which may refuse the bytes: then they are text like any other.
    const wxWCharBuffer wide = wxConvFileName->cMB2WC(bytes.data(), bytes.size(), nullptr);
    return wide.data() ? FromCharacters(wide) : ToWx(bytes);
}

std::string CLuaText::PathToLua(const wxString& path)
{
    if (path.empty())
        return std::string();
    const wxCharBuffer bytes = wxConvFileName->cWC2MB(path.wc_str(), path.length(), nullptr);
    // A character the file-name code page cannot write: keep it as text
    // rather than lose the path.
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : ToLua(path);
}

wxString CLuaText::ForRow(const wxString& text)
{
    wxString shown;
    shown.reserve(text.length());
    for (const wxUniChar& unit : text)
    {
        const wxUint32 c = unit.GetValue();
        // A tab (0x09) becomes U+2409. Delete lies outside the run of control characters and has
        // its own picture, U+2421.
        if (c < 0x20)
            shown << wxUniChar(0x2400 + c);
        else if (c == 0x7F)
            shown << wxUniChar(0x2421);
        else
            shown << unit;
    }
    return shown;
}

wxString CLuaText::ForLabel(const wxString& name)
{
    return ForRow(ForMessage(name));
}

wxString CLuaText::ForMessage(const wxString& text)
{
    wxString latin;
    latin.reserve(text.length());
    for (const wxUniChar& unit : text)
    {
        const auto c = static_cast<wchar_t>(unit.GetValue());
        // U+1000E9 becomes U+00E9; a character outside the byte range passes unchanged.
        latin << (IsByteCharacter(c) ? wxUniChar(static_cast<wxUint32>(c - kByteBase)) : unit);
    }
    return latin;
}
