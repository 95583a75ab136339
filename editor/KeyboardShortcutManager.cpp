#include "editor/KeyboardShortcutManager.h"

#include <iterator>
#include <memory>
#include <rapidxml_print.hpp>
#include <stdexcept>
#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "pluginhost/LuaErrorLog.h"
#include "base/AppPaths.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "base/IMainFrame.h"
#include "base/MessageBox.h"
#include "base/ProgramObjects.h"
#include "base/XmlDocumentWrapper.h"

namespace
{
// Names of the keys that are neither printable characters nor function,
// keypad-digit or special keys; the first name of a code is the one written.
struct SKeyName
{
    int code;
    const wchar_t* name;
};

const SKeyName kKeyNames[] = {
    {WXK_DELETE, L"DEL"},
    {WXK_BACK, L"BACK"},
    {WXK_INSERT, L"INS"},
    {WXK_RETURN, L"ENTER"},
    {WXK_PAGEUP, L"PGUP"},
    {WXK_PAGEDOWN, L"PGDN"},
    {WXK_LEFT, L"LEFT"},
    {WXK_RIGHT, L"RIGHT"},
    {WXK_UP, L"UP"},
    {WXK_DOWN, L"DOWN"},
    {WXK_HOME, L"HOME"},
    {WXK_END, L"END"},
    {WXK_SPACE, L"SPACE"},
    {WXK_TAB, L"TAB"},
    {WXK_ESCAPE, L"ESC"},
    {WXK_CANCEL, L"CANCEL"},
    {WXK_CLEAR, L"CLEAR"},
    {WXK_MENU, L"MENU"},
    {WXK_PAUSE, L"PAUSE"},
    {WXK_CAPITAL, L"CAPITAL"},
    {WXK_SELECT, L"SELECT"},
    {WXK_PRINT, L"PRINT"},
    {WXK_EXECUTE, L"EXECUTE"},
    {WXK_SNAPSHOT, L"SNAPSHOT"},
    {WXK_HELP, L"HELP"},
    {WXK_ADD, L"ADD"},
    {WXK_SEPARATOR, L"SEPARATOR"},
    {WXK_SUBTRACT, L"SUBTRACT"},
    {WXK_DECIMAL, L"DECIMAL"},
    {WXK_DIVIDE, L"DIVIDE"},
    {WXK_NUMLOCK, L"NUM_LOCK"},
    {WXK_SCROLL, L"SCROLL_LOCK"},
    {WXK_NUMPAD_SPACE, L"KP_SPACE"},
    {WXK_NUMPAD_TAB, L"KP_TAB"},
    {WXK_NUMPAD_ENTER, L"KP_ENTER"},
    {WXK_NUMPAD_HOME, L"KP_HOME"},
    {WXK_NUMPAD_LEFT, L"KP_LEFT"},
    {WXK_NUMPAD_UP, L"KP_UP"},
    {WXK_NUMPAD_RIGHT, L"KP_RIGHT"},
    {WXK_NUMPAD_DOWN, L"KP_DOWN"},
    {WXK_NUMPAD_PAGEUP, L"KP_PRIOR"},
    {WXK_NUMPAD_PAGEDOWN, L"KP_NEXT"},
    {WXK_NUMPAD_END, L"KP_END"},
    {WXK_NUMPAD_BEGIN, L"KP_BEGIN"},
    {WXK_NUMPAD_INSERT, L"KP_INSERT"},
    {WXK_NUMPAD_DELETE, L"KP_DELETE"},
    {WXK_NUMPAD_EQUAL, L"KP_EQUAL"},
    {WXK_NUMPAD_MULTIPLY, L"KP_MULTIPLY"},
    {WXK_NUMPAD_ADD, L"KP_ADD"},
    {WXK_NUMPAD_SEPARATOR, L"KP_SEPARATOR"},
    {WXK_NUMPAD_SUBTRACT, L"KP_SUBTRACT"},
    {WXK_NUMPAD_DECIMAL, L"KP_DECIMAL"},
    {WXK_NUMPAD_DIVIDE, L"KP_DIVIDE"},
    {WXK_WINDOWS_LEFT, L"WINDOWS_LEFT"},
    {WXK_WINDOWS_RIGHT, L"WINDOWS_RIGHT"},
    {WXK_WINDOWS_MENU, L"WINDOWS_MENU"},
    {WXK_MULTIPLY, L"MULTIPLY"},
    {WXK_BROWSER_BACK, L"BROWSER_BACK"},
    {WXK_BROWSER_FORWARD, L"BROWSER_FORWARD"},
    {WXK_BROWSER_REFRESH, L"BROWSER_REFRESH"},
    {WXK_BROWSER_STOP, L"BROWSER_STOP"},
    {WXK_BROWSER_SEARCH, L"BROWSER_SEARCH"},
    {WXK_BROWSER_FAVORITES, L"BROWSER_FAVORITES"},
    {WXK_BROWSER_HOME, L"BROWSER_HOME"},
    {WXK_VOLUME_MUTE, L"VOLUME_MUTE"},
    {WXK_VOLUME_DOWN, L"VOLUME_DOWN"},
    {WXK_VOLUME_UP, L"VOLUME_UP"},
    {WXK_MEDIA_NEXT_TRACK, L"MEDIA_NEXT_TRACK"},
    {WXK_MEDIA_PREV_TRACK, L"MEDIA_PREV_TRACK"},
    {WXK_MEDIA_STOP, L"MEDIA_STOP"},
    {WXK_MEDIA_PLAY_PAUSE, L"MEDIA_PLAY_PAUSE"},
    {WXK_LAUNCH_MAIL, L"LAUNCH_MAIL"},
};

// Codes below the toolkit's special keys that are characters: printable
// ASCII and the letters and signs of Latin-1 (the control codes between are
// no keys). Their text is the character itself.
bool IsCharacterKey(int code)
{
    return (code >= 33 && code <= 126) || (code >= 0xA0 && code < WXK_START);
}

// The launch keys 0-9 and A-F.
wxString LaunchKeyName(int code)
{
    const int n = code - WXK_LAUNCH_0;
    return wxString::Format(wxT("LAUNCH_%c"), n < 10 ? '0' + n : 'A' + n - 10);
}

wxString KeyName(int code)
{
    if (code >= WXK_F1 && code <= WXK_F24)
        return wxString::Format(wxT("F%d"), code - WXK_F1 + 1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return wxString::Format(wxT("KP_%d"), code - WXK_NUMPAD0);
    if (code >= WXK_NUMPAD_F1 && code <= WXK_NUMPAD_F4)
        return wxString::Format(wxT("KP_F%d"), code - WXK_NUMPAD_F1 + 1);
    if (code >= WXK_SPECIAL1 && code <= WXK_SPECIAL20)
        return wxString::Format(wxT("SPECIAL%d"), code - WXK_SPECIAL1 + 1);
    if (code >= WXK_LAUNCH_0 && code <= WXK_LAUNCH_F)
        return LaunchKeyName(code);
    for (const SKeyName& key : kKeyNames)
    {
        if (key.code == code)
            return key.name;
    }
    if (IsCharacterKey(code))
        return wxString(static_cast<wxChar>(code));
    return wxString();
}

// The key a name of KeyName stands for; 0 for none. The toolkit's parser
// knows neither the media and launch keys nor characters beyond ASCII, so
// the names are looked up here, by the one function that gives them.
int KeyCodeOf(const wxString& name)
{
    if (name.length() == 1)
    {
        const int code = static_cast<int>(name[0].GetValue());
        return IsCharacterKey(code) ? code : 0;
    }
    for (const int code : {WXK_BACK, WXK_TAB, WXK_RETURN, WXK_ESCAPE, WXK_SPACE, WXK_DELETE})
    {
        if (KeyName(code) == name)
            return code;
    }
    for (int code = WXK_START; code <= WXK_LAUNCH_F; ++code)
    {
        if (KeyName(code) == name)
            return code;
    }
    return 0;
}

// Reads the stable form: "Ctrl-", "Shift-" and "Alt-" in any order, then a
// key's name. False for any other text.
bool ParseStableForm(const wxString& text, wxAcceleratorEntry& accel)
{
    static const struct
    {
        const wxChar* prefix;
        int flag;
    } kModifiers[] = {{wxT("Ctrl-"), wxACCEL_CTRL}, {wxT("Shift-"), wxACCEL_SHIFT}, {wxT("Alt-"), wxACCEL_ALT}};
    int flags = wxACCEL_NORMAL;
    wxString rest = text;
    for (bool more = true; more;)
    {
        more = false;
        for (const auto& modifier : kModifiers)
        {
            wxString after;
            // "Ctrl--" is Ctrl with the minus key: a prefix needs a key after it.
            if (rest.StartsWith(modifier.prefix, &after) && !after.empty())
            {
                flags |= modifier.flag;
                rest = after;
                more = true;
            }
        }
    }
    const int code = KeyCodeOf(rest);
    if (code == 0)
        return false;
    accel = wxAcceleratorEntry(flags, code);
    return true;
}

void ReportOnPluginsOutput(const wxString& text)
{
    CLuaErrorLog::Write(CLuaText::ToLua(text));
}

wxString FilePath(const wxChar* name)
{
    return CAppPaths::UserDataDir() + wxT("/") + name;
}
}

wxString CKeyboardShortcutManager::CurrentFilePath()
{
    return FilePath(wxT("current.qmacc"));
}

wxString CKeyboardShortcutManager::DefaultFilePath()
{
    return FilePath(wxT("default.qmacc"));
}

wxString CKeyboardShortcutManager::ShortcutText(int flags, int keyCode)
{
    const wxString key = KeyName(keyCode);
    // Modifiers without a key would be one text for many keys.
    if (key.empty())
        return wxString();
    wxString text;
    if (IsCharacterKey(keyCode))
    {
        if (flags & wxACCEL_CTRL)
            text += wxT("Ctrl-");
        if (flags & wxACCEL_SHIFT)
            text += wxT("Shift-");
        if (flags & wxACCEL_ALT)
            text += wxT("Alt-");
        return text + key;
    }
    if (flags & wxACCEL_ALT)
        text += wxT("Alt-");
    if (flags & wxACCEL_CTRL)
        text += wxT("Ctrl-");
    if (flags & wxACCEL_SHIFT)
        text += wxT("Shift-");
    return text + key;
}

wxString CKeyboardShortcutManager::ShortcutText(const wxAcceleratorEntry& accel)
{
    return ShortcutText(accel.GetFlags(), accel.GetKeyCode());
}

bool CKeyboardShortcutManager::ParseShortcut(const wxString& text, wxAcceleratorEntry& accel)
{
    if (text.empty())
        return false;
    // ASCII characters are left to the toolkit's parser, which reads a letter
    // as its key whatever its case; it reads its own form ("Ctrl+F7") too.
    wxAcceleratorEntry stable;
    if (ParseStableForm(text, stable) && stable.GetKeyCode() > 126)
    {
        accel = stable;
        return true;
    }
    return accel.FromString(text) && accel.GetKeyCode() != 0;
}

void CKeyboardShortcutManager::Add(long id, const wxString& menu, const wxString& label, const wxString& help,
                                   wxAcceleratorEntry* accel)
{
    std::unique_ptr<wxAcceleratorEntry> owned(accel);
    CAccelEntry entry;
    entry.id = id;
    entry.menu = menu;
    entry.label = label;
    entry.help = help;
    if (owned)
        entry.shortcut = ShortcutText(*owned);
    m_entries.push_back(entry);
}

CAccelEntry* CKeyboardShortcutManager::FindEntry(const wxString& menu, const wxString& label)
{
    for (CAccelEntry& entry : m_entries)
    {
        if (entry.menu == menu && entry.label == label)
            return &entry;
    }
    return nullptr;
}

bool CKeyboardShortcutManager::Modify(const wxString& menu, const wxString& label, const wxString& /*help*/,
                                      const wxAcceleratorEntry* accel, wxWindow* parent)
{
    const wxString text = accel ? ShortcutText(*accel) : wxString();
    if (accel)
    {
        for (const CAccelEntry& other : m_entries)
        {
            if (other.shortcut != text || (other.menu == menu && other.label == label))
                continue;
            const wxString message =
                wxString::Format(_("Shortcut %s for %s - %s is conflict with command %s - %s, please choose another one."),
                                 text, menu, label, other.menu, other.label);
            CMessageBox::Show(message, wxT("Message"), wxOK | wxICON_ERROR, parent);
            return false;
        }
    }
    CAccelEntry* entry = FindEntry(menu, label);
    if (!entry)
        return false;
    if (entry->shortcut != text)
    {
        entry->shortcut = text;
        m_bDirty = true;
    }
    return true;
}

wxMenuItem* CKeyboardShortcutManager::FindMenuItemByID(wxMenu* menu, long id)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->GetId() == id)
            return item;
        if (wxMenu* sub = item->GetSubMenu())
        {
            if (wxMenuItem* found = FindMenuItemByID(sub, id))
                return found;
        }
    }
    return nullptr;
}

wxMenuItem* CKeyboardShortcutManager::FindMenuItemByID(long id)
{
    wxFrame* frame = GetMainFrameWindow();
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return nullptr;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (wxMenuItem* item = FindMenuItemByID(bar->GetMenu(i), id))
            return item;
    }
    return nullptr;
}

void CKeyboardShortcutManager::Apply()
{
    if (!m_bDirty)
        return;
    std::vector<wxAcceleratorEntry> rows;
    for (const CAccelEntry& entry : m_entries)
    {
        wxMenuItem* item = FindMenuItemByID(entry.id);
        if (!item)
            continue;
        if (entry.shortcut.empty())
        {
            item->SetItemLabel(entry.label);
            continue;
        }
        item->SetItemLabel(entry.label + wxT("\t") + entry.shortcut);
        wxAcceleratorEntry accel;
        if (ParseShortcut(entry.shortcut, accel))
            rows.emplace_back(accel.GetFlags(), accel.GetKeyCode(), static_cast<int>(entry.id));
    }
    if (wxFrame* frame = GetMainFrameWindow())
    {
        const wxAcceleratorTable table(static_cast<int>(rows.size()), rows.data());
        frame->SetAcceleratorTable(table);
    }
    m_bDirty = false;
}

bool CKeyboardShortcutManager::Load(const wxString& path)
{
    if (!wxFileExists(path))
        return false;
    CXmlDocumentWrapper document;
    bool parsed = false;
    try
    {
        parsed = document.Load(CLuaText::PathToLua(path).c_str());
    }
    catch (const std::exception&)
    {
        parsed = false;
    }
    if (!parsed)
    {
        ReportOnPluginsOutput(wxString::Format(_("The keyboard shortcut file %s cannot be read; its shortcuts are not used."),
                                               path));
        return false;
    }
    for (CXmlNodeWrapper::Node* node : document.AsNode().FindNodes(wxT("accelerator")))
    {
        const CXmlNodeWrapper element(node);
        CAccelEntry* entry = FindEntry(element.GetValue(wxT("menu")), element.GetValue(wxT("label")));
        if (!entry)
            continue;
        const wxString help = element.GetValue(wxT("help"));
        const wxString shortcut = element.GetValue(wxT("shortcut"));
        if (entry->help != help || entry->shortcut != shortcut)
        {
            entry->help = help;
            entry->shortcut = shortcut;
            m_bDirty = true;
        }
    }
    return true;
}

std::string CKeyboardShortcutManager::Print() const
{
    CXmlDocumentWrapper document;
    document.LoadFromText("<?xml version='1.0'?><accelarators/>");
    CXmlNodeWrapper root = document.AsNode();
    for (const CAccelEntry& entry : m_entries)
    {
        CXmlNodeWrapper element = root.AppendNode(wxT("accelerator"));
        element.SetValue(wxT("menu"), entry.menu);
        element.SetValue(wxT("label"), entry.label);
        element.SetValue(wxT("help"), entry.help);
        element.SetValue(wxT("shortcut"), entry.shortcut);
    }
    std::string text;
    rapidxml::print(std::back_inserter(text), document.GetDocument());
    return text;
}

bool CKeyboardShortcutManager::Save(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const SReplaceOutcome outcome = ReplaceFileContents(CLuaText::PathToLua(path), Print());
    if (outcome.Done())
        return true;
    CMessageBox::Show(wxString::Format(_("The keyboard shortcuts cannot be written to %s:\n%s"), path,
                                       CLuaText::ToWx(outcome.ErrorText())),
                      wxT("Message"), wxOK | wxICON_ERROR);
    return false;
}

CKeyboardShortcutManager& CKeyboardShortcutManagerHolder::Instance()
{
    return CProgramObjects::Get<CKeyboardShortcutManager>(EProgramObject::KeyboardShortcutManager);
}
