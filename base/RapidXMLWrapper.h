#pragma once

#include <string>
#include <wx/string.h>

// Conversions between the wide strings of the user interface and the narrow
// text that XML documents hold: the program's one conversion (CLuaText), so
// no byte is lost either way. A Latin-1 path kept in an XML settings file
// comes back as the very bytes it was stored with; widen(narrow(x)) == x and
// narrow(widen(bytes)) == bytes.
class RapidXMLWrapper
{
public:
    static std::string narrow(const wxString& text);

    // Up to the first NUL byte; null reads as "".
    static wxString widen(const char* text);
    static wxString widen(const std::string& text);
    // Every byte of the text counts, NUL bytes included.
    static wxString widen(const char* text, size_t length);
};
