#include "base/RapidXMLWrapper.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

std::string RapidXMLWrapper::narrow(const wxString& text)
{
    const wchar_t* source = text.wc_str();
    const size_t length = std::wcslen(source);
    if (length == 0)
        return std::string();

    // Sized from the code page's longest character (UTF-8 takes up to four
    // bytes), so the conversion can never run out of room.
    std::string result(length * MB_CUR_MAX, '\0');
    std::mbstate_t state{};
    size_t used = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const size_t n = std::wcrtomb(&result[used], source[i], &state);
        if (n == static_cast<size_t>(-1))
        {
            state = std::mbstate_t{};
            result[used++] = '?';
        }
        else
        {
            used += n;
        }
    }
    result.resize(used);
    return result;
}

wxString RapidXMLWrapper::widen(const char* text)
{
    if (!text || !*text)
        return wxString();
    return widen(text, std::strlen(text));
}

wxString RapidXMLWrapper::widen(const char* text, size_t length)
{
    std::wstring result;
    result.reserve(length);
    std::mbstate_t state{};
    size_t pos = 0;
    while (pos < length)
    {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, text + pos, length - pos, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
        {
            // Invalid or cut-off sequence: replace one byte and carry on.
            state = std::mbstate_t{};
            result.push_back(L'\xFFFD');
            ++pos;
            continue;
        }
        result.push_back(c);
        pos += n == 0 ? 1 : n;
    }
    return wxString(result);
}

wxString RapidXMLWrapper::widen(const std::string& text)
{
    return widen(text.c_str());
}
