/*
 * Holds the shortcuts of the menu commands as text and carries them between the list in memory,
 * the XML files and the main frame's menus. Add fills the list; the load methods then overlay what
 * a file says on the entries already there, so commands must be added before a file is read.
 * Modify and the loads mark the list dirty when something differs, and Apply brings a dirty list
 * into the menu labels and the accelerator table. The save methods print the whole list as XML and
 * write it through CFileAside.
 */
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

#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"
#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/FileAside.h"
#include "base/IMainFrame.h"
#include "base/KeyNames.h"
#include "base/LeftAlone.h"
#include "base/MessageBox.h"
#include "base/OutputNotices.h"
#include "base/ProgramObjects.h"
#include "base/RegularFile.h"
#include "base/XmlDocumentWrapper.h"

namespace
{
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
    // The passes repeat until one strips nothing, which is what lets the prefixes come in any
    // order. "Alt-Ctrl-F7" loses "Alt-" in the first pass and "Ctrl-" in the second; the third
    // finds no prefix and leaves "F7" as the key's name.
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
    const int code = CKeyNames::StableCode(rest);
    // A name that stands for no key leaves accel untouched.
    if (code == 0)
        return false;
    accel = wxAcceleratorEntry(flags, code);
    return true;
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

// The order of the modifiers is fixed for a given kind of key, so the same shortcut gives the same
// text here, and Modify can compare texts. Ctrl and Alt held with a character key give "Ctrl-Alt-"
// before the key's name, with any other key "Alt-Ctrl-"; ParseStableForm reads both. A key without
// a name gives an empty text.
wxString CKeyboardShortcutManager::ShortcutText(int flags, int keyCode)
{
    const wxString key = CKeyNames::StableName(keyCode);
    // Modifiers without a key would be one text for many keys.
    if (key.empty())
        return wxString();
    wxString text;
    if (CKeyNames::IsCharacterKey(keyCode))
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
    // The check for 0 refuses a text that the toolkit accepts without finding a key in it.
    return accel.FromString(text) && accel.GetKeyCode() != 0;
}

// Takes ownership of accel, which is freed on return: the entry keeps just its text. Null adds a
// command without a shortcut.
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

// Menu and label together are the key of an entry, compared exactly. Were a pair added twice, the
// first entry would be the one found. The pointer leads into m_entries, so it is for use at once
// and not for keeping.
CAccelEntry* CKeyboardShortcutManager::FindEntry(const wxString& menu, const wxString& label)
{
    for (CAccelEntry& entry : m_entries)
    {
        if (entry.menu == menu && entry.label == label)
            return &entry;
    }
    return nullptr;
}

// Gives the command's id when the key is its shortcut, and 0 when the command is unknown, has no
// readable shortcut or has another one. The modifiers must match exactly: for a command on Ctrl
// and a letter, the same letter with Ctrl and Shift gives 0.
long CKeyboardShortcutManager::CommandOfKey(const wxString& menu, const wxString& label, int keyCode,
                                           int modifiers)
{
    const CAccelEntry* entry = FindEntry(menu, label);
    wxAcceleratorEntry accel;
    if (!entry || keyCode == 0 || !ParseShortcut(entry->shortcut, accel))
        return 0;
    // Flags other than these three are masked out of the entry's side alone, so the caller's
    // modifiers must hold no other bits.
    const int flags = accel.GetFlags() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT);
    return accel.GetKeyCode() == keyCode && flags == modifiers ? entry->id : 0;
}

// Null for accel takes the shortcut away. False means that nothing was changed, because another
// command has the shortcut (the user is told) or because the command is not in the list. Setting
// the shortcut it already has succeeds without marking the list dirty. The menus follow at the
// next Apply.
bool CKeyboardShortcutManager::Modify(const wxString& menu, const wxString& label, const wxString& /*help*/,
                                      const wxAcceleratorEntry* accel, wxWindow* parent)
{
    const wxString text = accel ? ShortcutText(*accel) : wxString();
    if (accel)
    {
        for (const CAccelEntry& other : m_entries)
        {
            // The command's own entry is passed over, so that confirming its present shortcut is
            // no conflict.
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

// Searches depth first: an item is compared before the items of its submenu, and the first match
// ends the search. The menu must not be null.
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

// Null while there is no main frame or it has no menu bar, as well as for an id that no menu
// holds.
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

// Call it once the main frame has its menu bar: without one no item is found, yet the dirty flag
// is cleared, and the labels wait until another change sets it again.
void CKeyboardShortcutManager::Apply()
{
    if (!m_bDirty)
        return;
    std::vector<wxAcceleratorEntry> rows;
    for (const CAccelEntry& entry : m_entries)
    {
        wxMenuItem* item = FindMenuItemByID(entry.id);
        // A command without an item in the menu bar gets no row in the table either.
        if (!item)
            continue;
        if (entry.shortcut.empty())
        {
            // Setting the label without a tab part removes the shortcut shown before.
            item->SetItemLabel(entry.label);
            continue;
        }
        // The toolkit takes what follows the tab as the item's shortcut. The label gets the text
        // even when ParseShortcut refuses it; such an entry just adds no row to the table.
        item->SetItemLabel(entry.label + wxT("\t") + entry.shortcut);
        wxAcceleratorEntry accel;
        if (ParseShortcut(entry.shortcut, accel))
            rows.emplace_back(accel.GetFlags(), accel.GetKeyCode(), static_cast<int>(entry.id));
    }
    if (wxFrame* frame = GetMainFrameWindow())
    {
        // The new table replaces the frame's old one as a whole, so the rows are gathered from all
        // the entries and not just from those that changed.
        const wxAcceleratorTable table(static_cast<int>(rows.size()), rows.data());
        frame->SetAcceleratorTable(table);
    }
    m_bDirty = false;
}

// Tells the user that the file was not read and, when asked, has it kept aside first, since the
// notice names the copy or the reason there is none. The result is an empty SKept when no copy was
// asked for.
CFileAside::SKept CKeyboardShortcutManager::SayUnread(const wxString& path, bool keepAside)
{
    const CFileAside::SKept kept = keepAside ? CFileAside::KeepAside(CLuaText::PathToLua(path)) : CFileAside::SKept();
    if (kept.Kept())
        COutputNotices::Say(CLuaText::ToLua(
            wxString::Format(_("The keyboard shortcut file %s cannot be read; its shortcuts are not used, and it is "
                               "kept as %s."),
                             path, CLuaText::PathToWx(kept.name))));
    else if (keepAside)
        COutputNotices::Say(CLuaText::ToLua(
            wxString::Format(_("The keyboard shortcut file %s cannot be read; its shortcuts are not used, and it "
                               "cannot be kept aside (%s)."),
                             path, kept.why)));
    else
        COutputNotices::Say(CLuaText::ToLua(wxString::Format(
            _("The keyboard shortcut file %s cannot be read; its shortcuts are not used."), path)));
    return kept;
}

// A damaged file read this way is reported but left where it is; keeping a copy aside is for the
// current file alone.
bool CKeyboardShortcutManager::Load(const wxString& path)
{
    return Read(path, false);
}

bool CKeyboardShortcutManager::LoadCurrent()
{
    const wxString path = CurrentFilePath();
    const std::string bytes = CLuaText::PathToLua(path);
    // Something there that reads as no file (a folder, a pipe, a link to
    // nothing or in a loop) is the user's: said once, at the start, and not
    // again each time the keyboard page reads the file back.
    if (CLeftAlone::IsNoFile(bytes))
    {
        // The flag stays false for as long as SayWhenRefused returns false, so the next call asks
        // again.
        if (!m_saidCurrentIsNoFile)
            m_saidCurrentIsNoFile = CLeftAlone::SayWhenRefused(
                bytes, _("The keyboard shortcut file"),
                _("its shortcuts are not used, and the keyboard page cannot save them there."));
        return false;
    }
    return Read(path, true);
}

// A file that does not exist gives false without a notice. Otherwise there are three ends: Load
// throws and the file counts as not opened, Load returns false and the file counts as damaged, or
// the document is taken over into the entries.
bool CKeyboardShortcutManager::Read(const wxString& path, bool keepDamagedAside)
{
    if (!wxFileExists(path))
        return false;
    CXmlDocumentWrapper document;
    bool opened = true;
    bool parsed = false;
    try
    {
        parsed = document.Load(CLuaText::PathToLua(path).c_str());
    }
    catch (const std::exception&)
    {
        opened = false;
    }
    if (!parsed)
    {
        // Only a file that was read is damaged; one that cannot be opened
        // is left as it is.
        const CFileAside::SKept kept = SayUnread(path, keepDamagedAside && opened);
        // Set only when a copy was really made, so a later read that keeps none does not wipe out
        // the one SaveCurrent has to pass on.
        if (kept.Kept())
            m_currentKeptAside = kept;
        return false;
    }
    Take(document);
    return true;
}

// Overlays the document on the list: elements for commands not in the list are skipped, and
// commands the document does not name keep what they have. The shortcut's text is stored as it
// stands and is first parsed when it is used.
void CKeyboardShortcutManager::Take(CXmlDocumentWrapper& document)
{
    for (CXmlNodeWrapper::Node* node : document.AsNode().FindNodes(wxT("accelerator")))
    {
        const CXmlNodeWrapper element(node);
        CAccelEntry* entry = FindEntry(element.GetValue(wxT("menu")), element.GetValue(wxT("label")));
        if (!entry)
            continue;
        const wxString help = element.GetValue(wxT("help"));
        const wxString shortcut = element.GetValue(wxT("shortcut"));
        // Reading the same values again leaves the list clean, which spares Apply the work on the
        // menus.
        if (entry->help != help || entry->shortcut != shortcut)
        {
            entry->help = help;
            entry->shortcut = shortcut;
            m_bDirty = true;
        }
    }
}

// The text depends on the entries and their order alone, so an unchanged list prints the same
// bytes; SaveDefault relies on that. The attribute names must stay those that Take reads.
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
    return SaveTo(path, CFileAside::SKept());
}

bool CKeyboardShortcutManager::SaveCurrent()
{
    // Hands on the copy that Read kept of a damaged file, if there is one, so that the write knows
    // what became of the file it replaces.
    return SaveTo(CurrentFilePath(), m_currentKeptAside);
}

// The user asked for this save, so it waits for the flush and shows a box on failure, unlike
// SaveDefault.
bool CKeyboardShortcutManager::SaveTo(const wxString& path, const CFileAside::SKept& keptAside)
{
    const SReplaceOutcome outcome = Write(path, Print(), EFlush::Waited, keptAside);
    if (outcome.Done())
        return true;
    CMessageBox::Show(wxString::Format(_("The keyboard shortcuts cannot be written to %s:\n%s"), path,
                                       CLuaText::ToWx(outcome.ErrorText())),
                      wxT("Message"), wxOK | wxICON_ERROR);
    return false;
}

SReplaceOutcome CKeyboardShortcutManager::Write(const wxString& path, const std::string& text, EFlush flush,
                                                const CFileAside::SKept& keptAside)
{
    const wxString folder = wxFileName(path).GetPath();
    // The data folder may not exist yet. A bare file name has no folder part and needs none made.
    if (!folder.empty())
        CAppPaths::EnsureFolder(folder);
    return CFileAside::WriteInItsPlace(CLuaText::PathToLua(path), keptAside, text, flush);
}

// Prints the entries as they stand at the call, so it belongs after the commands are added and
// before the current file puts the user's shortcuts over the declared ones.
bool CKeyboardShortcutManager::SaveDefault()
{
    // Text left from an earlier call would otherwise keep LoadDefault from reading the file.
    m_unwrittenDefaults.clear();
    const wxString path = DefaultFilePath();
    // Mostly the same bytes as at the last start, which stay as they are.
    const std::string text = Print();
    std::string found;
    // One byte beyond the text is enough to tell a longer file: for a text of 500 bytes the limit
    // is 501, so a file of 600 bytes cannot pass as equal by its first 500.
    if (CRegularFile::Read(CLuaText::PathToLua(path), found, text.size() + 1) == CRegularFile::EResult::Read &&
        found == text)
        return true;
    // A data folder that takes no writing is the settings' to tell, once:
    // nothing in it is said again, not even that it cannot be entered.
    const bool folderTold = CConfigManager::DataFolderRefusalSaid();
    // When the folder's refusal has been told, this check is skipped but the write below is still
    // tried, and its failure keeps the text for LoadDefault.
    if (!folderTold && CLeftAlone::SayWhenRefused(CLuaText::PathToLua(path), _("The default keyboard shortcuts file"),
                                                  _("the shortcuts the plugins declare are not written to it.")))
        return false;
    // On the way to the first window, and written again at the next start
    // should a crash lose it: no wait for the disk.
    const SReplaceOutcome outcome = Write(path, text, EFlush::LeftToTheSystem);
    if (outcome.Done())
        return true;
    // Only the keyboard page's Defaults reads the file: it reads these
    // instead.
    m_unwrittenDefaults = text;
    if (!folderTold)
        Platform::DebugOutput("Quillmere: the default keyboard shortcuts are not written to " +
                              CLuaText::PathToLua(path) + ": " + outcome.ErrorText());
    return false;
}

// Changes the list in memory only; Apply and SaveCurrent carry the defaults further.
bool CKeyboardShortcutManager::LoadDefault()
{
    // Empty can stand for "nothing kept" because Print writes at least the declaration and the
    // root element.
    if (m_unwrittenDefaults.empty())
        return Load(DefaultFilePath());
    CXmlDocumentWrapper document;
    document.LoadFromText(m_unwrittenDefaults);
    Take(document);
    return true;
}

CKeyboardShortcutManager& CKeyboardShortcutManagerHolder::Instance()
{
    return CProgramObjects::Get<CKeyboardShortcutManager>(EProgramObject::KeyboardShortcutManager);
}
