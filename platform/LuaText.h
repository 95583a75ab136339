#pragma once

#include <string>
#include <wx/string.h>

// The one conversion for text crossing between Lua, which holds bytes in the
// locale's code page, and the toolkit, which holds characters.
//
// Nothing is dropped in either direction. Text converts with the locale's
// code page where it can; a byte the code page cannot read becomes the
// private-use character U+100000 + byte (the toolkit's own file-name
// conversion does the same), so it shows as a visible box and converts back
// to the very byte it came from. ToLua(ToWx(bytes)) == bytes for every byte
// string, whatever the locale. A character the code page cannot write (typed
// under the C locale, say) goes to Lua as its UTF-8 bytes, not as '?'.
//
// File-system paths use the toolkit's file-name conversion, which keeps the
// file system's exact bytes the same way: a path read from a directory and
// handed to a plugin, or named by a plugin and opened, is byte for byte the
// one on disk.
//
// Lists, menus and tree labels show one text per row: ForRow gives control
// characters (a tab, CR, LF...) their visible pictures (U+2400 block) so a
// row never draws over its neighbours. It is for display only; what is
// stored and handed back to plugins keeps the original characters.
//
// A file name shows in a label (the title, a tab, a menu item, a row) through
// ForLabel: a byte of the name that is not part of a UTF-8 character shows
// as the Latin-1 character it would be, as names written under a Latin-1
// locale were meant to read, and the row's pictures apply. Only the label
// changes; the path behind it keeps its bytes. A message that may name a
// file (a box a plugin shows) reads its bytes the same way through
// ForMessage, and keeps its lines.
class CLuaText
{
public:
    static wxString ToWx(const char* bytes, size_t length);
    static wxString ToWx(const std::string& bytes) { return ToWx(bytes.data(), bytes.size()); }
    static wxString ToWx(const char* bytes);  // null reads as ""
    static std::string ToLua(const wxString& text);

    static wxString PathToWx(const std::string& bytes);
    static std::string PathToLua(const wxString& path);

    static wxString ForRow(const wxString& text);
    static wxString RowFromLua(const std::string& bytes) { return ForRow(ToWx(bytes)); }
    static wxString ForLabel(const wxString& name);
    static wxString ForMessage(const wxString& text);
};
