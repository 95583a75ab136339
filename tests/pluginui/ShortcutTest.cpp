// Keyboard shortcut texts, the shortcut files and their use at start-up.
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "support/AppTestSupport.h"
#include "support/TestSupport.h"
#include "editor/KeyboardShortcutManager.h"
#include "panes/PluginsOutput.h"
#include "platform/LuaText.h"
#include "base/AppPaths.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"

namespace
{
// One entry with a shortcut and one without. Their texts hold a double quote, an ampersand and
// angle brackets, which the file format has to escape.
CKeyboardShortcutManager TwoEntries()
{
    CKeyboardShortcutManager manager;
    manager.Add(1, wxT("Build"), wxT("Compile"), wxT("Compiles \"it\""), new wxAcceleratorEntry(wxACCEL_CTRL, WXK_F7));
    manager.Add(2, wxT("Edit"), wxT("Tabs & <Spaces>"), wxEmptyString, nullptr);
    return manager;
}
}

TEST(Shortcuts, TextsTakeTheStableForms)
{
    struct Case
    {
        int flags;
        int key;
        const wxChar* text;
    };
    // The order of modifiers depends on the key. Characters take Ctrl, Shift, Alt, as in
    // Ctrl-Shift-Alt-Z, while function keys take Alt, Ctrl, Shift, as in Alt-Ctrl-Shift-F12. Saved
    // files hold these texts, so a changed form would no longer match what users already have.
    const Case cases[] = {
        {wxACCEL_CTRL, WXK_F7, wxT("Ctrl-F7")},
        {wxACCEL_CTRL | wxACCEL_ALT, 'K', wxT("Ctrl-Alt-K")},
        {wxACCEL_CTRL | wxACCEL_ALT, WXK_F5, wxT("Alt-Ctrl-F5")},
        {wxACCEL_SHIFT | wxACCEL_ALT, ',', wxT("Shift-Alt-,")},
        {wxACCEL_CTRL | wxACCEL_SHIFT | wxACCEL_ALT, 'Z', wxT("Ctrl-Shift-Alt-Z")},
        {wxACCEL_CTRL | wxACCEL_SHIFT | wxACCEL_ALT, WXK_F12, wxT("Alt-Ctrl-Shift-F12")},
        {wxACCEL_NORMAL, WXK_DELETE, wxT("DEL")},
        {wxACCEL_CTRL, WXK_RETURN, wxT("Ctrl-ENTER")},
        {wxACCEL_SHIFT, WXK_SPACE, wxT("Shift-SPACE")},
        {wxACCEL_NORMAL, WXK_NUMPAD3, wxT("KP_3")},
        {wxACCEL_NORMAL, WXK_SPECIAL2, wxT("SPECIAL2")},
        {wxACCEL_ALT, WXK_PAGEDOWN, wxT("Alt-PGDN")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, CKeyboardShortcutManager::ShortcutText(c.flags, c.key));
        // Every text must lead back to the same flags and key, since the text is all that a file
        // stores.
        wxAcceleratorEntry parsed;
        ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(c.text, parsed));
        EXPECT_EQ(c.flags, parsed.GetFlags());
        EXPECT_EQ(c.key, parsed.GetKeyCode());
    }
    // The toolkit's own form reads the same.
    wxAcceleratorEntry parsed;
    // Plus signs and another order of modifiers are accepted on reading; writing the result out
    // again gives the one stable form.
    ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(wxT("Ctrl+Alt+F5"), parsed));
    EXPECT_EQ(wxT("Alt-Ctrl-F5"), CKeyboardShortcutManager::ShortcutText(parsed));
    EXPECT_FALSE(CKeyboardShortcutManager::ParseShortcut(wxEmptyString, parsed));
}

TEST(Shortcuts, EveryNamedKeyReadsBackAsItself)
{
    std::vector<int> keys;
    // The function keys, like the numpad digits below, have consecutive codes, so a plain loop
    // covers them.
    for (int key = WXK_F1; key <= WXK_F12; ++key)
        keys.push_back(key);
    for (int key = WXK_NUMPAD0; key <= WXK_NUMPAD9; ++key)
        keys.push_back(key);
    for (int key : {WXK_DELETE, WXK_BACK, WXK_INSERT, WXK_RETURN, WXK_PAGEUP, WXK_PAGEDOWN, WXK_LEFT, WXK_RIGHT, WXK_UP,
                    WXK_DOWN, WXK_HOME, WXK_END, WXK_SPACE, WXK_TAB, WXK_ESCAPE, WXK_NUMPAD_ENTER, WXK_NUMPAD_ADD,
                    WXK_NUMPAD_HOME, WXK_NUMPAD_DELETE, WXK_ADD, WXK_SUBTRACT, WXK_DIVIDE, WXK_HELP, WXK_PAUSE})
        keys.push_back(key);
    for (int key : keys)
    {
        // Two modifiers are used so that the reader has to split off more than one prefix before
        // it reaches the key's name.
        const wxString text = CKeyboardShortcutManager::ShortcutText(wxACCEL_ALT | wxACCEL_CTRL, key);
        SCOPED_TRACE(text);
        wxAcceleratorEntry parsed;
        ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(text, parsed));
        EXPECT_EQ(key, parsed.GetKeyCode());
        EXPECT_EQ(wxACCEL_ALT | wxACCEL_CTRL, parsed.GetFlags());
    }
}

TEST(Shortcuts, EveryKeyTheToolkitDeliversHasItsOwnTextThatReadsBackAsIt)
{
    // Lowercase letters are left out: a letter's key is its capital, and the
    // text of either reads back as that.
    std::vector<int> keys = {WXK_BACK, WXK_TAB, WXK_RETURN, WXK_ESCAPE, WXK_SPACE, WXK_DELETE};
    // The printable ASCII characters after the space, which is already in the list: 94 codes less
    // the 26 lowercase letters leave 68 keys.
    for (int key = 33; key <= 126; ++key)
        if (key < 'a' || key > 'z')
            keys.push_back(key);
    // The upper, printable half of Latin-1, 96 codes from the no-break space to 0xFF.
    for (int key = 0xA0; key <= 0xFF; ++key)
        keys.push_back(key);
    // The special keys, but for the mouse buttons, the modifiers alone and
    // the code the toolkit leaves unused after the menu key.
    const std::set<int> noKeys = {WXK_LBUTTON, WXK_RBUTTON, WXK_MBUTTON, WXK_SHIFT, WXK_ALT, WXK_CONTROL,
                                  WXK_WINDOWS_MENU + 1};
    for (int key = WXK_START + 1; key <= WXK_LAUNCH_F; ++key)
        if (!noKeys.count(key))
            keys.push_back(key);

    // No modifier, one, two and all three. The single enumerators are converted to int because a
    // braced list needs one common type.
    for (const int flags : {int(wxACCEL_NORMAL), int(wxACCEL_CTRL), wxACCEL_ALT | wxACCEL_SHIFT,
                            wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_SHIFT})
    {
        // A fresh set for each combination of modifiers, as texts have to be distinct only within
        // one combination.
        std::set<wxString> texts;
        for (const int key : keys)
        {
            const wxString text = CKeyboardShortcutManager::ShortcutText(flags, key);
            SCOPED_TRACE(testing::Message() << "key " << key << " flags " << flags << " text " << text);
            // insert reports false for a text already present. Two keys with one text could not
            // both be read back, and the manager would see a conflict between them.
            EXPECT_TRUE(texts.insert(text).second) << "two keys share the text";
            wxAcceleratorEntry parsed;
            ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(text, parsed));
            EXPECT_EQ(key, parsed.GetKeyCode());
            EXPECT_EQ(flags, parsed.GetFlags());
        }
    }
    // A modifier alone is no shortcut.
    EXPECT_EQ(wxString(), CKeyboardShortcutManager::ShortcutText(wxACCEL_CTRL, WXK_SHIFT));
    // F13 follows the same modifier order as F1 to F12, with Alt in front.
    EXPECT_EQ(wxT("Alt-Ctrl-F13"), CKeyboardShortcutManager::ShortcutText(wxACCEL_CTRL | wxACCEL_ALT, WXK_F13));
    EXPECT_EQ(wxT("Ctrl-VOLUME_UP"), CKeyboardShortcutManager::ShortcutText(wxACCEL_CTRL, WXK_VOLUME_UP));
}

TEST(Shortcuts, KeysBeyondTheCommonOnesAreNoConflictWithEachOther)
{
    CKeyboardShortcutManager manager;
    // Keys outside the usual set. If two of them shared one text, or had an empty one, the second
    // assignment below would be refused or lost.
    const int keys[] = {WXK_F13, WXK_F24, WXK_NUMPAD_F1, WXK_MULTIPLY, WXK_MEDIA_STOP, 0xE9};
    for (int i = 0; i < 6; ++i)
        manager.Add(i + 1, wxT("Tools"), wxString::Format(wxT("Item %d"), i), wxEmptyString, nullptr);
    // Takes the place of the message boxes while it lives, so a refusal is recorded instead of
    // waiting for a click.
    qmtest::MessageBoxRecorder boxes;
    for (int i = 0; i < 6; ++i)
    {
        const wxAcceleratorEntry accel(wxACCEL_CTRL, keys[i]);
        EXPECT_TRUE(manager.Modify(wxT("Tools"), wxString::Format(wxT("Item %d"), i), wxEmptyString, &accel, nullptr))
            << keys[i];
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // Ctrl-F24 was given to Item 1 above, as keys[1], so asking for it on Item 0 is a true
    // conflict.
    const wxAcceleratorEntry again(wxACCEL_CTRL, WXK_F24);
    EXPECT_FALSE(manager.Modify(wxT("Tools"), wxT("Item 0"), wxEmptyString, &again, nullptr));
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "a real conflict is still refused";

    // Written and read back, every shortcut stands as it was.
    const wxString path = qmtest::MakeTempDir(wxT("keys")) + wxT("/current.qmacc");
    ASSERT_TRUE(manager.Save(path));
    CKeyboardShortcutManager reader;
    // The reader starts with the same menu and label pairs but no shortcuts, so everything checked
    // below must come from the file.
    for (int i = 0; i < 6; ++i)
        reader.Add(i + 1, wxT("Tools"), wxString::Format(wxT("Item %d"), i), wxEmptyString, nullptr);
    ASSERT_TRUE(reader.Load(path));
    for (int i = 0; i < 6; ++i)
    {
        wxAcceleratorEntry parsed;
        ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(reader.Get()[i].shortcut, parsed)) << keys[i];
        EXPECT_EQ(keys[i], parsed.GetKeyCode());
        EXPECT_EQ(wxACCEL_CTRL, parsed.GetFlags());
    }
}

TEST(Shortcuts, FilesAreWrittenInTheirFixedText)
{
    const CKeyboardShortcutManager manager = TwoEntries();
    // A value that contains a double quote is written between single quotes, as the help text
    // shows; the other values use double quotes with & and angle brackets escaped. The element's
    // spelling, "accelarators", is part of the format: files already on disk carry it, so it must
    // not be changed.
    EXPECT_EQ("<accelarators>\n"
              "\t<accelerator menu=\"Build\" label=\"Compile\" help='Compiles \"it\"' shortcut=\"Ctrl-F7\"/>\n"
              "\t<accelerator menu=\"Edit\" label=\"Tabs &amp; &lt;Spaces&gt;\" help=\"\" shortcut=\"\"/>\n"
              "</accelarators>\n\n",
              manager.Print());
    // With no entries the root is written as one closed element.
    EXPECT_EQ("<accelarators/>\n\n", CKeyboardShortcutManager().Print());

    // Written through the user data folder, created when missing, and read
    // back to the same entries.
    wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
    CKeyboardShortcutManager writer = TwoEntries();
    ASSERT_TRUE(writer.SaveCurrent());
    EXPECT_EQ(manager.Print(), qmtest::ReadFile(CKeyboardShortcutManager::CurrentFilePath()));
    CKeyboardShortcutManager reader;
    // Known under another id, with an old help text and no shortcut, so the checks below can tell
    // what the file replaces and what it leaves alone.
    reader.Add(7, wxT("Build"), wxT("Compile"), wxT("old help"), nullptr);
    EXPECT_TRUE(reader.LoadCurrent());
    // Loading changed the entry, and the manager counts that as an unsaved change.
    EXPECT_TRUE(reader.IsDirty());
    EXPECT_EQ(wxT("Ctrl-F7"), reader.Get()[0].shortcut);
    EXPECT_EQ(wxT("Compiles \"it\""), reader.Get()[0].help);
    // The file holds no ids, so the id given to Add stays.
    EXPECT_EQ(7, reader.Get()[0].id);
}

// The folder's name is the file system's bytes, whatever the locale reads.
TEST(Shortcuts, AFileInAFolderNamedInLatin1IsWrittenThereAndReadBack)
{
    // \xE9 is a single byte that is not valid UTF-8 on its own. The path is therefore put together
    // as bytes and turned into a wxString only when it is passed on. The folder does not exist
    // yet, so Save has to create it.
    const std::string folder = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("keys"))) + "/caf\xE9";
    CKeyboardShortcutManager manager = TwoEntries();
    ASSERT_TRUE(manager.Save(CLuaText::PathToWx(folder + "/current.qmacc")));
    // Opened by its bytes, without the toolkit's conversion, so the check does not depend on the
    // code under test to find the file.
    std::ifstream file(folder + "/current.qmacc", std::ios::binary);
    EXPECT_EQ(manager.Print(), std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    CKeyboardShortcutManager reader;
    reader.Add(7, wxT("Build"), wxT("Compile"), wxT("old help"), nullptr);
    EXPECT_TRUE(reader.Load(CLuaText::PathToWx(folder + "/current.qmacc")));
    EXPECT_EQ(wxT("Ctrl-F7"), reader.Get()[0].shortcut);
}

TEST(Shortcuts, AFailedWriteIsToldOnceAndLeavesTheOldFile)
{
    qmtest::MessageBoxRecorder boxes;
    const wxString folder = qmtest::MakeTempDir();
    // The target is a folder: the new text cannot take its place.
    const wxString target = folder + wxT("/taken.qmacc");
    ASSERT_TRUE(wxFileName::Mkdir(target));
    // A file inside makes the folder impossible to replace by a rename, and its survival is
    // checked below.
    ASSERT_TRUE(qmtest::WriteFile(target + wxT("/keep"), "x"));
    CKeyboardShortcutManager manager = TwoEntries();
    EXPECT_FALSE(manager.Save(target));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(wxT("Message"), boxes.Boxes()[0].caption);
    EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(wxT("Is a directory"))) << "the system's error";
    EXPECT_TRUE(wxFileName::FileExists(target + wxT("/keep")));
    wxDir dir(folder);
    wxString name;
    // Hidden entries are included so that a temporary file with a leading dot would be noticed as
    // well. The folder's one entry must be the target itself.
    ASSERT_TRUE(dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN));
    EXPECT_EQ(wxT("taken.qmacc"), name);
    EXPECT_FALSE(dir.GetNext(&name)) << "nothing is left beside it: " << name;
}

TEST(Shortcuts, ModifyRefusesAShortcutThatAnotherEntryHolds)
{
    qmtest::MessageBoxRecorder boxes;
    CKeyboardShortcutManager manager = TwoEntries();
    const wxAcceleratorEntry f7(wxACCEL_CTRL, WXK_F7);
    // Ctrl-F7 belongs to Build - Compile. The refusal shows one box, leaves the entry without a
    // shortcut and does not mark the manager as changed.
    EXPECT_FALSE(manager.Modify(wxT("Edit"), wxT("Tabs & <Spaces>"), wxEmptyString, &f7, nullptr));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(wxT("Shortcut Ctrl-F7 for Edit - Tabs & <Spaces> is conflict with command Build - Compile, please "
                  "choose another one."),
              boxes.Boxes()[0].text);
    EXPECT_EQ(wxT("Message"), boxes.Boxes()[0].caption);
    EXPECT_TRUE(manager.Get()[1].shortcut.empty());
    EXPECT_FALSE(manager.IsDirty());

    // Keeping one's own shortcut is no conflict, and changes nothing.
    EXPECT_TRUE(manager.Modify(wxT("Build"), wxT("Compile"), wxEmptyString, &f7, nullptr));
    // Assigning the same shortcut again succeeds but is not counted as a change, so there would be
    // nothing to save.
    EXPECT_FALSE(manager.IsDirty());
    const wxAcceleratorEntry k(wxACCEL_CTRL | wxACCEL_ALT, 'K');
    EXPECT_TRUE(manager.Modify(wxT("Edit"), wxT("Tabs & <Spaces>"), wxEmptyString, &k, nullptr));
    EXPECT_EQ(wxT("Ctrl-Alt-K"), manager.Get()[1].shortcut);
    EXPECT_TRUE(manager.IsDirty());
    // Clearing never conflicts; an unknown entry is refused without a word.
    EXPECT_TRUE(manager.Modify(wxT("Build"), wxT("Compile"), wxEmptyString, nullptr, nullptr));
    // A null accelerator removes the shortcut.
    EXPECT_TRUE(manager.Get()[0].shortcut.empty());
    const wxAcceleratorEntry q(wxACCEL_CTRL, 'Q');
    EXPECT_FALSE(manager.Modify(wxT("Build"), wxT("Nothing"), wxEmptyString, &q, nullptr));
    // Still the one box from the first conflict: neither the clearing nor the unknown entry showed
    // another.
    EXPECT_EQ(1u, boxes.Boxes().size());
}

TEST(Shortcuts, TheUsersFileOverridesTheDeclaredShortcutsAtStartUp)
{
    // Written before the frame is made, because the file is read at start-up. Its second entry
    // names a command that does not exist and must do no harm.
    ASSERT_TRUE(qmtest::WriteFile(CKeyboardShortcutManager::CurrentFilePath(),
                                  "<accelarators>\n"
                                  "\t<accelerator menu=\"Search\" label=\"Find\" help=\"\" shortcut=\"Ctrl-G\"/>\n"
                                  "\t<accelerator menu=\"Gone\" label=\"Away\" help=\"\" shortcut=\"Ctrl-H\"/>\n"
                                  "</accelarators>\n"));
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/badkeys"));
    const int find = frame->GetMenuBar()->FindMenuItem(wxT("Search"), wxT("Find"));
    ASSERT_NE(wxNOT_FOUND, find);
    // The menu label shows the user's shortcut in the manager's form with a dash. The test below
    // expects "Ctrl+F" with a plus, the plugin's own text, where nothing was overridden.
    EXPECT_EQ(wxT("Find\tCtrl-G"), frame->GetMenuBar()->FindItem(find)->GetItemLabel());
    // The user's own shortcuts, applied at start-up, do not count as unsaved changes, unlike a
    // direct call of LoadCurrent on a manager.
    EXPECT_FALSE(CKeyboardShortcutManagerHolder::Instance().IsDirty());
    // The defaults file holds what the plugin declared.
    EXPECT_NE(std::string::npos, qmtest::ReadFile(CKeyboardShortcutManager::DefaultFilePath())
                                     .find("label=\"Find\" help=\"\" shortcut=\"Ctrl-F\""));
    apptest::DestroyFrame(frame);
    // Removed so that the next test's frame does not start with this file.
    wxRemoveFile(CKeyboardShortcutManager::CurrentFilePath());
}

TEST(Shortcuts, AMalformedUsersFileLeavesTheDefaultsAndIsLogged)
{
    // The Find element is complete but the root is never closed. The file is refused as a whole,
    // so Find keeps Ctrl+F and does not take Ctrl-G.
    ASSERT_TRUE(qmtest::WriteFile(CKeyboardShortcutManager::CurrentFilePath(),
                                  "<accelarators><accelerator menu=\"Search\" label=\"Find\" shortcut=\"Ctrl-G\"/>"));
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/badkeys"));
    const int find = frame->GetMenuBar()->FindMenuItem(wxT("Search"), wxT("Find"));
    EXPECT_EQ(wxT("Find\tCtrl+F"), frame->GetMenuBar()->FindItem(find)->GetItemLabel());
    const wxString log = CGlobalWindows::GetPluginsOutput()->GetLogText();
    EXPECT_NE(wxNOT_FOUND, log.Find(wxT("current.qmacc"))) << log;
    apptest::DestroyFrame(frame);
    wxRemoveFile(CKeyboardShortcutManager::CurrentFilePath());
}

// The user's damaged file is kept aside; the keyboard page's next save
// writes a file as private as it was.
TEST(Shortcuts, AFileSavedInPlaceOfTheUsersDamagedOneTakesItsPermissionBits)
{
    const std::string current = CLuaText::PathToLua(CKeyboardShortcutManager::CurrentFilePath());
    ASSERT_TRUE(qmtest::WriteFile(CKeyboardShortcutManager::CurrentFilePath(), "<accelarators><accelerator"));
    ASSERT_EQ(0, ::chmod(current.c_str(), 0600));
    // Under this mask a newly created file would normally get 0644, that is 0666 without the bits
    // of 022. Finding 0600 at the end therefore shows that the bits came from the old file and not
    // from the mask.
    const mode_t mask = ::umask(022);
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/badkeys"));
    struct stat info;
    // A failing lstat is what is wanted here: once the frame has started, the damaged file no
    // longer stands under its own name.
    ASSERT_NE(0, ::lstat(current.c_str(), &info)) << "kept aside";
    EXPECT_TRUE(CKeyboardShortcutManagerHolder::Instance().SaveCurrent());
    ASSERT_EQ(0, ::lstat(current.c_str(), &info));
    // 07777 keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(0600u, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
    apptest::DestroyFrame(frame);
    ::umask(mask);
    ::unlink(current.c_str());
}

// The defaults are written at every start; what stands in their place and
// is no file is the user's, and is named once in Plugins Output rather
// than in a box at each start.
TEST(Shortcuts, WhatIsNoFileInTheDefaultsPlaceIsLeftAloneAndSaidInPluginsOutput)
{
    ASSERT_TRUE(CAppPaths::EnsureUserDataDir());
    const std::string place = CLuaText::PathToLua(CKeyboardShortcutManager::DefaultFilePath());
    // The folder exists but the file does not. Writing through the link would create it, and the
    // last line of the test checks that this did not happen.
    const std::string gone = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("gone"))) + "/default.qmacc";
    const struct
    {
        const char* name;
        // Makes the obstacle when it is called in the loop and returns 0 on success, as the system
        // calls do. It refers to the paths above, which outlive the table.
        std::function<int()> make;
        const wxChar* said;
    } cases[] = {
        {"a folder", [&] { return ::mkdir(place.c_str(), 0700); }, wxT("it is a folder")},
        {"a link to nothing", [&] { return ::symlink(gone.c_str(), place.c_str()); }, wxT("it is a link to nothing")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::unlink(place.c_str());
        ASSERT_EQ(0, c.make());
        // Set up before the frame, since the defaults are written while the frame is being made.
        qmtest::MessageBoxRecorder boxes;
        CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/badkeys"));
        const wxString log = CGlobalWindows::GetPluginsOutput()->GetLogText();
        EXPECT_NE(wxNOT_FOUND, log.Find(wxT("default.qmacc is left alone (") + wxString(c.said))) << log;
        EXPECT_TRUE(boxes.Boxes().empty());
        apptest::DestroyFrame(frame);
        struct stat info;
        // lstat looks at the link itself; stat would follow it and fail, as its target does not
        // exist. The obstacle has to outlast both the start and the end of the frame. Afterwards
        // rmdir clears a folder and unlink a link, so whichever does not fit simply fails.
        EXPECT_EQ(0, ::lstat(place.c_str(), &info));
        EXPECT_FALSE(S_ISREG(info.st_mode));
        ::rmdir(place.c_str());
        ::unlink(place.c_str());
    }
    EXPECT_FALSE(wxFileName::Exists(CLuaText::PathToWx(gone)));
}
