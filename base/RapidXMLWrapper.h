#pragma once

#include <string>
#include <wx/string.h>

// Conversions between the wide strings of the user interface and the narrow
// text that XML documents, file paths and Lua hold. Both use the process's
// current C locale (the local code page), as the runtime library does.
class RapidXMLWrapper
{
public:
    // A character the code page cannot represent becomes '?', so a name or a
    // value is never silently cut short.
    static std::string narrow(const wxString& text);

    // A byte sequence that is not valid in the code page becomes U+FFFD.
    static wxString widen(const char* text);
    static wxString widen(const std::string& text);
    // Every byte of the text counts, NUL bytes included.
    static wxString widen(const char* text, size_t length);
};
