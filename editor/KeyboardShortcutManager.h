#pragma once

#include <string>
#include <vector>
#include <wx/string.h>

#include "editor/AccelEntry.h"
#include "platform/FileReplace.h"
#include "base/FileAside.h"

class CXmlDocumentWrapper;

class wxAcceleratorEntry;
class wxMenu;
class wxMenuItem;
class wxWindow;

// The shortcuts of the plugins' menu items. The plugin UI builder adds one
// entry per item; at start-up the frame writes the declared shortcuts to
// "default.qmacc", reads the user's "current.qmacc" over them and applies
// them to the menu bar and the frame's accelerator table; the keyboard page
// of the settings changes one shortcut at a time, refusing a shortcut that
// an entry already holds.
//
// Shortcut texts are written in one stable form, whatever the toolkit's own
// form is: "Ctrl-", "Shift-", "Alt-" and the character for printable keys
// and the letters of Latin-1 ("Ctrl-Alt-K"); "Alt-", "Ctrl-",
// "Shift-" and the key's name for the other keys ("Alt-Ctrl-F5", "DEL",
// "KP_3", "F24", "KP_F1", "MULTIPLY", "VOLUME_UP", "LAUNCH_A"). Every key the
// toolkit delivers has a text that reads back as that key; a code without a
// key (a modifier alone) has no text. Texts in the toolkit's form ("Ctrl+F7")
// are read as well.
//
// Shortcut files are XML: a root `accelarators` (spelled so) holding one
// `accelerator` element per entry with the attributes menu, label, help and
// shortcut. They are replaced in one step, never left half written.
class CKeyboardShortcutManager
{
public:
    std::vector<CAccelEntry>& Get() { return m_entries; }

    // Appends an entry; the manager takes and deletes `accel` (may be null).
    void Add(long id, const wxString& menu, const wxString& label, const wxString& help, wxAcceleratorEntry* accel);

    // Sets the shortcut of the entry with this menu and label (null clears
    // it). A shortcut that another entry holds is refused with a message
    // naming both; an entry keeping its own shortcut is no conflict. False
    // when refused or when no entry matches. `accel` stays the caller's.
    bool Modify(const wxString& menu, const wxString& label, const wxString& help, const wxAcceleratorEntry* accel,
                wxWindow* parent);

    static wxMenuItem* FindMenuItemByID(wxMenu* menu, long id);
    static wxMenuItem* FindMenuItemByID(long id);

    // Gives the menu items their shortcut texts and the main frame an
    // accelerator table of the entries; nothing when nothing changed.
    void Apply();

    // Reads the file's help texts and shortcuts over the entries it names.
    // False when the file does not exist, or when it cannot be read or
    // parsed: that is said in Plugins Output (COutputNotices) and no entry
    // changes.
    bool Load(const wxString& path);
    // The same for the user's file; one that was read but does not parse
    // whole (an end tag naming another element, say) is kept aside as the
    // damaged settings are (CFileAside::KeepAside), so that the next save
    // of the shortcuts does not write over the user's. Something in its
    // place that is no file (a folder, a pipe, a link to nothing or in a
    // loop) is left alone and said once in Plugins Output (CLeftAlone).
    bool LoadCurrent();
    // The shortcuts the plugins declared at this start: the file, or what
    // SaveDefault could not write there.
    bool LoadDefault();

    // Writes every entry; a failure is told in one message box and leaves
    // the old file. False on failure.
    bool Save(const wxString& path);
    // The same for the user's file; one kept aside as damaged this session
    // is followed by a file with its owner, group and permission bits
    // (CFileAside::WriteInItsPlace).
    bool SaveCurrent();
    // The program writes the defaults at start-up where the file does not
    // already hold them byte for byte: what stands in their place and cannot
    // be replaced (a folder, a pipe, a link to nothing) is left alone and
    // said in Plugins Output instead of a box at each start; a folder that
    // takes no file (full, read-only, another user's) keeps them in memory
    // for LoadDefault, said only on the debug output, and not at all once
    // the settings told the user of the data folder
    // (CConfigManager::DataFolderRefusalSaid). False when not written.
    bool SaveDefault();

    bool IsDirty() const { return m_bDirty; }

    static wxString CurrentFilePath();
    static wxString DefaultFilePath();

    // The stable text of an accelerator (above); empty for no key.
    static wxString ShortcutText(const wxAcceleratorEntry& accel);
    static wxString ShortcutText(int flags, int keyCode);
    // Reads a text in either form; false when it names no key.
    static bool ParseShortcut(const wxString& text, wxAcceleratorEntry& accel);
    // The command of the item with that menu and label (as the menu bar
    // shows them) whose shortcut is the key; 0 when it has another or none.
    long CommandOfKey(const wxString& menu, const wxString& label, int keyCode, int modifiers);

    // The text of a file holding the entries.
    std::string Print() const;

private:
    bool Read(const wxString& path, bool keepDamagedAside);
    // Reads the document's help texts and shortcuts over the entries.
    void Take(CXmlDocumentWrapper& document);
    bool SaveTo(const wxString& path, const CFileAside::SKept& keptAside);
    static SReplaceOutcome Write(const wxString& path, const std::string& text, EFlush flush = EFlush::Waited,
                                 const CFileAside::SKept& keptAside = CFileAside::SKept());
    // Says that the file cannot be read; where it is kept aside.
    static CFileAside::SKept SayUnread(const wxString& path, bool keepAside);

    CAccelEntry* FindEntry(const wxString& menu, const wxString& label);

    bool m_bDirty = false;
    std::vector<CAccelEntry> m_entries;
    // The defaults' text where SaveDefault could not write it.
    std::string m_unwrittenDefaults;
    // Set once the user was told that the current file is no file.
    bool m_saidCurrentIsNoFile = false;
    // Where the user's damaged file was kept aside this session.
    CFileAside::SKept m_currentKeptAside;
};

// Goes at process exit.
struct CKeyboardShortcutManagerHolder
{
    static CKeyboardShortcutManager& Instance();
};
