#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <wx/string.h>

// The texts plugins hand to the views, one of each kind real files and names
// hold: what a view shows of them is never empty, and what plugins get back
// is byte for byte what they gave.
namespace qmtest
{
struct SPluginText
{
    const char* kind;
    std::string bytes;
};

inline const std::vector<SPluginText>& PluginTexts()
{
    static const std::vector<SPluginText> texts{
        {"ASCII", "plain"},
        {"UTF-8", "caf\xC3\xA9"},
        {"Latin-1", "caf\xE9"},
        {"lone continuation byte", "a\x80z"},
        {"control characters", "tab\there\nline"},
    };
    return texts;
}

// The bytes as a Lua string literal (every byte kept).
inline std::string LuaQuoted(const std::string& bytes)
{
    std::string quoted = "\"";
    for (const unsigned char c : bytes)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '/' ||
            c == '.' || c == '_')
        {
            quoted += static_cast<char>(c);
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(c));
        quoted += escape;
    }
    return quoted + "\"";
}

// Writes a file named by its exact bytes (the folder must exist).
inline bool WriteFileAt(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// A row, label or menu item that draws on one line, over nothing else.
inline bool ShowsOnOneLine(const wxString& shown)
{
    for (const wxUniChar c : shown)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7F)
            return false;
    return true;
}
}
