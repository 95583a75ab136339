#include "base/KeyNames.h"

#include <wx/defs.h>
#include <wx/intl.h>

namespace
{
// Which form a name belongs to: the stable form, the toolkit parser's names
// that the key box shows, or both.
enum EForm : unsigned char
{
    kStable = 1,
    kKeyBox = 2,
    kBoth = kStable | kKeyBox,
};

struct SKeyName
{
    int code;
    const char* name;
    unsigned char forms;
};

// The named keys. Where a code has two key box names the first is the one
// shown; the second is the toolkit parser's other spelling. 396 was once the
// toolkit's command key and is no key now: the Control key, which the toolkit
// also calls the command key, has no name and so gives no shortcut alone.
// The key box names are translated when shown, the stable ones never.
const SKeyName wxKeyNames[] = {
    {WXK_DELETE, wxTRANSLATE("DEL"), kBoth},
    {WXK_DELETE, wxTRANSLATE("DELETE"), kKeyBox},
    {WXK_BACK, wxTRANSLATE("BACK"), kBoth},
    {WXK_INSERT, wxTRANSLATE("INS"), kBoth},
    {WXK_INSERT, wxTRANSLATE("INSERT"), kKeyBox},
    {WXK_RETURN, wxTRANSLATE("ENTER"), kBoth},
    {WXK_RETURN, wxTRANSLATE("RETURN"), kKeyBox},
    {WXK_PAGEUP, wxTRANSLATE("PGUP"), kBoth},
    {WXK_PAGEDOWN, wxTRANSLATE("PGDN"), kBoth},
    {WXK_LEFT, wxTRANSLATE("LEFT"), kBoth},
    {WXK_RIGHT, wxTRANSLATE("RIGHT"), kBoth},
    {WXK_UP, wxTRANSLATE("UP"), kBoth},
    {WXK_DOWN, wxTRANSLATE("DOWN"), kBoth},
    {WXK_HOME, wxTRANSLATE("HOME"), kBoth},
    {WXK_END, wxTRANSLATE("END"), kBoth},
    {WXK_SPACE, wxTRANSLATE("SPACE"), kBoth},
    {WXK_TAB, wxTRANSLATE("TAB"), kBoth},
    {WXK_ESCAPE, wxTRANSLATE("ESC"), kBoth},
    {WXK_ESCAPE, wxTRANSLATE("ESCAPE"), kKeyBox},
    {WXK_CANCEL, wxTRANSLATE("CANCEL"), kBoth},
    {WXK_CLEAR, wxTRANSLATE("CLEAR"), kBoth},
    {WXK_MENU, wxTRANSLATE("MENU"), kBoth},
    {WXK_PAUSE, wxTRANSLATE("PAUSE"), kBoth},
    {WXK_CAPITAL, wxTRANSLATE("CAPITAL"), kBoth},
    {WXK_SELECT, wxTRANSLATE("SELECT"), kBoth},
    {WXK_PRINT, wxTRANSLATE("PRINT"), kBoth},
    {WXK_EXECUTE, wxTRANSLATE("EXECUTE"), kBoth},
    {WXK_SNAPSHOT, wxTRANSLATE("SNAPSHOT"), kBoth},
    {WXK_HELP, wxTRANSLATE("HELP"), kBoth},
    {WXK_ADD, wxTRANSLATE("ADD"), kBoth},
    {WXK_SEPARATOR, wxTRANSLATE("SEPARATOR"), kBoth},
    {WXK_SUBTRACT, wxTRANSLATE("SUBTRACT"), kBoth},
    {WXK_DECIMAL, wxTRANSLATE("DECIMAL"), kBoth},
    {WXK_DIVIDE, wxTRANSLATE("DIVIDE"), kBoth},
    {WXK_NUMLOCK, wxTRANSLATE("NUM_LOCK"), kBoth},
    {WXK_SCROLL, wxTRANSLATE("SCROLL_LOCK"), kBoth},
    {WXK_PAGEUP, wxTRANSLATE("PAGEUP"), kKeyBox},
    {WXK_PAGEDOWN, wxTRANSLATE("PAGEDOWN"), kKeyBox},
    {WXK_NUMPAD_SPACE, wxTRANSLATE("KP_SPACE"), kBoth},
    {WXK_NUMPAD_TAB, wxTRANSLATE("KP_TAB"), kBoth},
    {WXK_NUMPAD_ENTER, wxTRANSLATE("KP_ENTER"), kBoth},
    {WXK_NUMPAD_HOME, wxTRANSLATE("KP_HOME"), kBoth},
    {WXK_NUMPAD_LEFT, wxTRANSLATE("KP_LEFT"), kBoth},
    {WXK_NUMPAD_UP, wxTRANSLATE("KP_UP"), kBoth},
    {WXK_NUMPAD_RIGHT, wxTRANSLATE("KP_RIGHT"), kBoth},
    {WXK_NUMPAD_DOWN, wxTRANSLATE("KP_DOWN"), kBoth},
    {WXK_NUMPAD_PAGEUP, wxTRANSLATE("KP_PRIOR"), kBoth},
    {WXK_NUMPAD_PAGEUP, wxTRANSLATE("KP_PAGEUP"), kKeyBox},
    {WXK_NUMPAD_PAGEDOWN, wxTRANSLATE("KP_NEXT"), kBoth},
    {WXK_NUMPAD_PAGEDOWN, wxTRANSLATE("KP_PAGEDOWN"), kKeyBox},
    {WXK_NUMPAD_END, wxTRANSLATE("KP_END"), kBoth},
    {WXK_NUMPAD_BEGIN, wxTRANSLATE("KP_BEGIN"), kBoth},
    {WXK_NUMPAD_INSERT, wxTRANSLATE("KP_INSERT"), kBoth},
    {WXK_NUMPAD_DELETE, wxTRANSLATE("KP_DELETE"), kBoth},
    {WXK_NUMPAD_EQUAL, wxTRANSLATE("KP_EQUAL"), kBoth},
    {WXK_NUMPAD_MULTIPLY, wxTRANSLATE("KP_MULTIPLY"), kBoth},
    {WXK_NUMPAD_ADD, wxTRANSLATE("KP_ADD"), kBoth},
    {WXK_NUMPAD_SEPARATOR, wxTRANSLATE("KP_SEPARATOR"), kBoth},
    {WXK_NUMPAD_SUBTRACT, wxTRANSLATE("KP_SUBTRACT"), kBoth},
    {WXK_NUMPAD_DECIMAL, wxTRANSLATE("KP_DECIMAL"), kBoth},
    {WXK_NUMPAD_DIVIDE, wxTRANSLATE("KP_DIVIDE"), kBoth},
    {WXK_WINDOWS_LEFT, wxTRANSLATE("WINDOWS_LEFT"), kBoth},
    {WXK_WINDOWS_RIGHT, wxTRANSLATE("WINDOWS_RIGHT"), kBoth},
    {WXK_WINDOWS_MENU, wxTRANSLATE("WINDOWS_MENU"), kBoth},
    {396, wxTRANSLATE("COMMAND"), kKeyBox},
    // Keys the toolkit's parser does not know: only the stable form names
    // them, so that every key the toolkit delivers has a shortcut text.
    {WXK_MULTIPLY, "MULTIPLY", kStable},
    {WXK_BROWSER_BACK, "BROWSER_BACK", kStable},
    {WXK_BROWSER_FORWARD, "BROWSER_FORWARD", kStable},
    {WXK_BROWSER_REFRESH, "BROWSER_REFRESH", kStable},
    {WXK_BROWSER_STOP, "BROWSER_STOP", kStable},
    {WXK_BROWSER_SEARCH, "BROWSER_SEARCH", kStable},
    {WXK_BROWSER_FAVORITES, "BROWSER_FAVORITES", kStable},
    {WXK_BROWSER_HOME, "BROWSER_HOME", kStable},
    {WXK_VOLUME_MUTE, "VOLUME_MUTE", kStable},
    {WXK_VOLUME_DOWN, "VOLUME_DOWN", kStable},
    {WXK_VOLUME_UP, "VOLUME_UP", kStable},
    {WXK_MEDIA_NEXT_TRACK, "MEDIA_NEXT_TRACK", kStable},
    {WXK_MEDIA_PREV_TRACK, "MEDIA_PREV_TRACK", kStable},
    {WXK_MEDIA_STOP, "MEDIA_STOP", kStable},
    {WXK_MEDIA_PLAY_PAUSE, "MEDIA_PLAY_PAUSE", kStable},
    {WXK_LAUNCH_MAIL, "LAUNCH_MAIL", kStable},
};

// The first name of the code in the form; null for none.
const char* TableName(int code, EForm form)
{
    for (const SKeyName& key : wxKeyNames)
    {
        if (key.code == code && (key.forms & form))
            return key.name;
    }
    return nullptr;
}

// The names both forms give by number: function keys up to `lastF`, keypad
// digits and the special keys. Empty for other codes.
wxString NumberedName(int code, int lastF)
{
    if (code >= WXK_F1 && code <= lastF)
        return wxString::Format(wxT("F%d"), code - WXK_F1 + 1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return wxString::Format(wxT("KP_%d"), code - WXK_NUMPAD0);
    if (code >= WXK_SPECIAL1 && code <= WXK_SPECIAL20)
        return wxString::Format(wxT("SPECIAL%d"), code - WXK_SPECIAL1 + 1);
    return wxString();
}

// The launch keys 0-9 and A-F.
wxString LaunchKeyName(int code)
{
    const int n = code - WXK_LAUNCH_0;
    return wxString::Format(wxT("LAUNCH_%c"), n < 10 ? '0' + n : 'A' + n - 10);
}
}

bool CKeyNames::IsCharacterKey(int code)
{
    return (code >= 33 && code <= 126) || (code >= 0xA0 && code < WXK_START);
}

wxString CKeyNames::StableName(int code)
{
    const wxString numbered = NumberedName(code, WXK_F24);
    if (!numbered.empty())
        return numbered;
    if (code >= WXK_NUMPAD_F1 && code <= WXK_NUMPAD_F4)
        return wxString::Format(wxT("KP_F%d"), code - WXK_NUMPAD_F1 + 1);
    if (code >= WXK_LAUNCH_0 && code <= WXK_LAUNCH_F)
        return LaunchKeyName(code);
    if (const char* name = TableName(code, kStable))
        return name;
    if (IsCharacterKey(code))
        return wxString(static_cast<wxChar>(code));
    return wxString();
}

// The toolkit's parser knows neither the media and launch keys nor
// characters beyond ASCII, so the names are looked up here, by the one
// function that gives them.
int CKeyNames::StableCode(const wxString& name)
{
    if (name.length() == 1)
    {
        const int code = static_cast<int>(name[0].GetValue());
        return IsCharacterKey(code) ? code : 0;
    }
    for (const int code : {WXK_BACK, WXK_TAB, WXK_RETURN, WXK_ESCAPE, WXK_SPACE, WXK_DELETE})
    {
        if (StableName(code) == name)
            return code;
    }
    for (int code = WXK_START; code <= WXK_LAUNCH_F; ++code)
    {
        if (StableName(code) == name)
            return code;
    }
    return 0;
}

wxString CKeyNames::KeyBoxName(int code)
{
    const wxString numbered = NumberedName(code, WXK_F12);
    if (!numbered.empty())
        return numbered;
    if (const char* name = TableName(code, kKeyBox))
        return wxGetTranslation(name);
    if (code > 0 && code <= 127)
        return wxString(static_cast<wxChar>(code));
    return wxString();
}
