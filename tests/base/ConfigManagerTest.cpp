/*
 * Exercises the settings store from its file on disk to the shutdown save. CConfigManager is a
 * single instance: PrepareSettingsFile puts a usable file in place at the start, QueryInstance
 * loads it on first use, the setters change the tree in memory and mark it modified, and Save or
 * DeleteInstance writes it out. The fixture removes the user's data folder and drops the instance
 * before each test, while message boxes and output notices are recorded so that a test can tell
 * what the user was told. Damaged, oversized, linked, locked and read-only files are then tried
 * one by one.
 */
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/OutputNotices.h"
#include "support/TestSupport.h"

namespace pt = boost::property_tree;

namespace
{
// Begins each full text expected after a save. The store writes this form whatever the loaded file
// began with, even when that had no encoding or no declaration at all.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";


// Gathers what the notice sink is given. It lives as long as the process and is shared by the
// tests, so a count is only right if the list was cleared beforehand, as SetUp and ExpectKeptAside
// do.
std::vector<std::string>& Noticed()
{
    static std::vector<std::string> said;
    return said;
}

bool Notice(const std::string& text)
{
    Noticed().push_back(text);
    return true;
}

wxString StagedDefaults()
{
    return wxString(QM_STAGE_DIR) + wxT("/rc/ScintillaConfig.xml");
}

// Each test starts with its own settings file (or none) and no store.
class SettingsStore : public testing::Test
{
protected:
    // Tests that loop over several cases also call this directly, to give each case no data folder
    // and no instance.
    void SetUp() override
    {
        Noticed().clear();
        COutputNotices::SetSink(&Notice);
        CConfigManager::DeleteInstance();
        // Defaults left standing in for an unusable file by an earlier test
        // would refuse this test's saves before they reach the disk.
        wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
        {
            // With the folder gone this counts as a first run: sound defaults are installed, which
            // ends any such refusal. They are deleted again below, so the test itself begins with
            // no file.
            qmtest::MessageBoxRecorder quiet;
            CConfigManager::PrepareSettingsFile(StagedDefaults());
        }
        wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
    }
    void TearDown() override
    {
        // A test may end with changes that cannot be saved; deleting the instance would then
        // report them in a box, which is caught here.
        qmtest::MessageBoxRecorder quiet;
        CConfigManager::DeleteInstance();
        COutputNotices::SetSink(nullptr);
    }

    // What a damaged file leaves: the file kept under `backup`, the defaults
    // in its place, no box and one notice naming the backup.
    static void ExpectKeptAside(const qmtest::MessageBoxRecorder& boxes, const wxString& backup,
                                const std::string& bytes)
    {
        // The streamed part is evaluated only when the check fails, so the first box is looked up
        // only if there is one.
        EXPECT_TRUE(boxes.Boxes().empty()) << qmtest::Narrow(boxes.Boxes()[0].text);
        EXPECT_EQ(qmtest::ReadFile(backup), bytes);
        EXPECT_EQ(Settings(), qmtest::ReadFile(StagedDefaults()));
        ASSERT_EQ(1u, Noticed().size());
        EXPECT_NE(std::string::npos, Noticed()[0].find(qmtest::Narrow(backup))) << Noticed()[0];
        // Cleared for the callers that loop, as the next round again expects exactly one notice.
        Noticed().clear();
    }

    static void WriteSettings(const std::string& text)
    {
        ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(), text));
    }
    static std::string Settings() { return qmtest::ReadFile(CConfigManager::SettingsFilePath()); }
};
}

TEST_F(SettingsStore, SaveWritesTheExactTextAndKeepsComments)
{
    // A file holding only a comment, with no root element, still loads; the first SetInt then
    // builds config, a and b.
    WriteSettings("<?xml version=\"1.0\"?>\n<!-- kept -->\n");
    CConfigManager* store = CConfigManager::QueryInstance();
    EXPECT_FALSE(store->IsModified());
    store->SetInt("config/a/b", 5);
    EXPECT_EQ(store->GetInt("config/a/b"), 5);
    store->Save();
    EXPECT_FALSE(store->IsModified());
    EXPECT_EQ(Settings(), kDeclaration + "<!-- kept --><config><a><b>5</b></a></config>");

    store->SetBoolean("config/a/on", true);
    // The two escaped bytes are one UTF-8 letter and are written as they are, while the ampersand
    // and the angle brackets become entities.
    store->SetString("config/name", "caf\xC3\xA9 & <tea>");
    // Deleting the instance saves as well, since the two setters marked it modified.
    CConfigManager::DeleteInstance();
    EXPECT_EQ(Settings(), kDeclaration + "<!-- kept --><config><a><b>5</b><on>true</on></a>"
                                         "<name>caf\xC3\xA9 &amp; &lt;tea&gt;</name></config>");
    EXPECT_EQ(CConfigManager::QueryInstance()->GetString("config/name"), "caf\xC3\xA9 & <tea>");
}

TEST_F(SettingsStore, TypedReadsFollowTheStoredText)
{
    // Blanks around a number are accepted, as with 12 here, but trailing letters as in 12px are
    // not, and yes is no boolean.
    WriteSettings("<config><b1>1</b1><b2>true</b2><b3>0</b3><b4>false</b4><b5>yes</b5>"
                  "<i1> 12 </i1><i2>12px</i2><i3>-3</i3><twin>first</twin><twin>second</twin></config>");
    CConfigManager* store = CConfigManager::QueryInstance();

    const std::pair<const char*, bool> bools[] = {{"config/b1", true}, {"config/b2", true}, {"config/b3", false},
                                                  {"config/b4", false}};
    for (const auto& c : bools)
        EXPECT_EQ(store->GetBoolean(c.first), c.second) << c.first;
    EXPECT_EQ(store->GetInt("config/i1"), 12);
    EXPECT_EQ(store->GetInt("config/i3"), -3);

    for (const char* key : {"config/b5", "config/i2"})
    {
        try
        {
            key == std::string("config/b5") ? (void)store->GetBoolean(key) : (void)store->GetInt(key);
            ADD_FAILURE() << key << " must not convert";
        }
        catch (const pt::ptree_bad_data& error)
        {
            // Searching backwards from position 0 can only match at the start, so this compares
            // the beginning and leaves the type names that follow open.
            EXPECT_EQ(std::string(error.what()).rfind("conversion of data to type ", 0), 0u) << error.what();
        }
    }
    try
    {
        store->GetString("config/none/here");
        ADD_FAILURE() << "a missing key must throw";
    }
    catch (const pt::ptree_bad_path& error)
    {
        EXPECT_EQ(std::string(error.what()), "No such node (config/none/here)");
    }

    // Two siblings of one name: the first is read and written.
    EXPECT_EQ(store->GetString("config/twin"), "first");
    store->SetString("config/twin", "changed");
    store->SetBoolean("config/b1", false);
    EXPECT_EQ(store->GetString("config/b1"), "false");
    store->Save();
    EXPECT_NE(Settings().find("<twin>changed</twin><twin>second</twin>"), std::string::npos) << Settings();
    EXPECT_FALSE(store->IsModified());
}

// Keys become element names and values element text: what the file could
// not keep is refused with the key named, and the store stays as it was.
TEST_F(SettingsStore, KeysAndValuesTheFileCannotKeepAreRefused)
{
    WriteSettings("<config><x>1</x></config>");
    CConfigManager* store = CConfigManager::QueryInstance();
    // Refused in turn: a blank, an empty part in the middle, at the end or at the start, an empty
    // key, a leading digit, an angle bracket, and the name under which property_tree holds
    // attributes.
    for (const char* key : {"config/my key", "config//x", "config/a/", "/config/x", "", "config/1st", "config/a<b",
                            "config/<xmlattr>/v"})
    {
        for (int setter = 0; setter < 3; ++setter)
        {
            try
            {
                setter == 0 ? store->SetString(key, "1") : setter == 1 ? store->SetInt(key, 1) : store->SetBoolean(key, true);
                ADD_FAILURE() << "key '" << key << "' was taken";
            }
            catch (const std::invalid_argument& error)
            {
                EXPECT_NE(std::string(error.what()).find(std::string("\"") + key + "\""), std::string::npos)
                    << error.what();
            }
        }
        // Reading checks the key too: a malformed one is an invalid argument, not a missing node.
        EXPECT_THROW(store->GetString(key), std::invalid_argument) << key;
    }
    // The length is given because a plain literal would end at the zero byte and store just a.
    for (const std::string& value : {std::string("a\0b", 3), std::string("bell\a")})
        EXPECT_THROW(store->SetString("config/x", value), std::invalid_argument);
    EXPECT_FALSE(store->IsModified());

    // Names as XML allows them, and text with tabs and line ends, are kept.
    store->SetString("config/caf\xC3\xA9/_a-b.c:d", "tab\there\nand there");
    store->Save();
    CConfigManager::DeleteInstance();
    EXPECT_EQ(CConfigManager::QueryInstance()->GetString("config/caf\xC3\xA9/_a-b.c:d"), "tab\there\nand there");
}

TEST_F(SettingsStore, ModifiedFlagDecidesWhetherShutdownWrites)
{
    WriteSettings("<config><x>1</x></config>");
    CConfigManager::QueryInstance();
    // Changed behind the store's back. If shutdown wrote an unmodified tree, this text would be
    // overwritten.
    WriteSettings("untouched");
    CConfigManager::DeleteInstance();
    EXPECT_EQ(Settings(), "untouched");

    WriteSettings("<config><x>1</x></config>");
    CConfigManager* store = CConfigManager::QueryInstance();
    // Storing the value already present still sets the flag.
    store->SetInt("config/x", 1);
    EXPECT_TRUE(store->IsModified());
    WriteSettings("<config><x>7</x></config>");
    store->SetInt("config/y", 2);
    // Load drops the tree in memory, including y, and takes x=7 from the file, but leaves the
    // modified flag set. Shutdown therefore rewrites the file, seen by the declaration it gains.
    store->Load();
    EXPECT_EQ(store->GetInt("config/x"), 7);
    EXPECT_THROW(store->GetInt("config/y"), pt::ptree_bad_path);
    EXPECT_TRUE(store->IsModified());
    CConfigManager::DeleteInstance();
    EXPECT_EQ(Settings(), kDeclaration + "<config><x>7</x></config>");
}

TEST_F(SettingsStore, UnreadableFilesLeaveNoInstance)
{
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    try
    {
        // SetUp left no file, and asking for the instance does not create one: that is the work of
        // PrepareSettingsFile.
        CConfigManager::QueryInstance();
        FAIL() << "a missing file must throw";
    }
    catch (const pt::xml_parser_error& error)
    {
        EXPECT_EQ(std::string(error.what()), path + ": cannot open file");
    }

    WriteSettings("<config><a></config>");
    try
    {
        // The earlier failure left no half-built instance, so this call reads the file afresh and
        // fails for a new reason.
        CConfigManager::QueryInstance();
        FAIL() << "a malformed file must throw";
    }
    catch (const pt::xml_parser_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind(path + "(1): ", 0), 0u) << error.what();
    }

    WriteSettings("<config><a>1</a></config>");
    CConfigManager* store = CConfigManager::QueryInstance();
    WriteSettings("<config><a>");
    // A reload that fails keeps the tree loaded before, so a is still 1.
    EXPECT_THROW(store->Load(), pt::xml_parser_error);
    EXPECT_EQ(store->GetInt("config/a"), 1);
}

TEST_F(SettingsStore, FailedSaveKeepsTheOldFileAndIsReportedAtShutdown)
{
    WriteSettings("<config><x>1</x></config>");
    CConfigManager* store = CConfigManager::QueryInstance();
    store->SetInt("config/x", 2);

    // A folder that cannot take the temporary file makes the write fail.
    auto lock = std::make_unique<qmtest::LockedFolder>(CAppPaths::UserDataDir());
    if (!lock->Locked())
        GTEST_SKIP() << "the file system cannot lock a folder";
    std::string reason;
    try
    {
        store->Save();
        FAIL() << "the save must fail";
    }
    catch (const pt::xml_parser_error& error)
    {
        // The system's reason follows: how the folder is locked decides which.
        const std::string prefix = "cannot open file: ";
        ASSERT_EQ(error.message().rfind(prefix, 0), 0u) << error.message();
        reason = error.message().substr(prefix.size());
        EXPECT_TRUE(reason == std::strerror(EACCES) || reason == std::strerror(EPERM)) << reason;
    }
    // The flag outlives the failure, which is what makes shutdown try once more and report it in
    // the box below.
    EXPECT_TRUE(store->IsModified());
    EXPECT_EQ(Settings(), "<config><x>1</x></config>");

    {
        qmtest::MessageBoxRecorder boxes;
        CConfigManager::DeleteInstance();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, wxT("Message"));
        EXPECT_NE(boxes.Boxes()[0].text.find(CConfigManager::SettingsFilePath()), wxString::npos);
        EXPECT_NE(boxes.Boxes()[0].text.find(wxString(reason)), wxString::npos) << "the box names the system's reason";
    }
    EXPECT_EQ(Settings(), "<config><x>1</x></config>");

    // Unlocked before the new instance saves. It loads x=1 from the old file, as the value 2 was
    // lost with the instance that could not write it.
    lock.reset();
    CConfigManager::QueryInstance()->SetInt("config/x", 3);
    CConfigManager::DeleteInstance();
    EXPECT_EQ(Settings(), kDeclaration + "<config><x>3</x></config>");
}

TEST_F(SettingsStore, SaveThroughALinkKeepsTheLink)
{
    const wxString real = qmtest::MakeTempDir(wxT("dotfiles")) + wxT("/settings.xml");
    ASSERT_TRUE(qmtest::WriteFile(real, "<config><x>1</x></config>"));
    ASSERT_TRUE(CAppPaths::EnsureUserDataDir());
    ASSERT_EQ(symlink(qmtest::Narrow(real).c_str(), qmtest::Narrow(CConfigManager::SettingsFilePath()).c_str()), 0);
    CConfigManager::QueryInstance()->SetInt("config/x", 2);
    CConfigManager::DeleteInstance();
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report the file behind it.
    // Replacing the path by a rename would have left a plain file here.
    ASSERT_EQ(lstat(qmtest::Narrow(CConfigManager::SettingsFilePath()).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(qmtest::ReadFile(real), kDeclaration + "<config><x>2</x></config>");
}

TEST_F(SettingsStore, FirstRunInstallsDefaultsWithEveryKeyThePagesRead)
{
    qmtest::MessageBoxRecorder boxes;
    ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Settings(), qmtest::ReadFile(StagedDefaults()));

    CConfigManager* store = CConfigManager::QueryInstance();
    // Getters throw for a missing key, so a page that reads a key the defaults lack would fail;
    // each list goes through the getter of its type.
    const char* integers[] = {
        "config/selection/fore/use", "config/selection/back/use", "config/selection/alpha",
        "config/selection/eolfilled", "config/scrollbar/visible/h", "config/scrollbar/width",
        "config/scrollbar/widthtracking", "config/scrollbar/visible/v", "config/scrollbar/endatlastline",
        "config/tab/use", "config/tab/indent", "config/backspace/unindent", "config/tab/width", "config/indent",
        "config/indent/guides", "config/highlight/guides", "config/wrap/mode", "config/wrap/visualflags/location",
        "config/wrap/indentmode", "config/wrap/startindent", "config/folding/proprecessors",
        "config/folding/compact", "config/folding/atelse", "config/folding/style", "config/caret/period",
        "config/caret/width",
    };
    for (const char* key : integers)
        EXPECT_NO_THROW(store->GetInt(key)) << key;
    for (const char* key : {"config/folding/enable", "config/folding/underline", "config/margin/linenumber/show"})
        EXPECT_NO_THROW(store->GetBoolean(key)) << key;
    // Colours are stored as bare upper-case hex digits, so a leading hash sign or a lower-case
    // letter fails here.
    for (const char* key : {"config/selection/fore/color", "config/selection/back/color", "config/caret/fore"})
        EXPECT_EQ(store->GetString(key).find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
    EXPECT_FALSE(store->GetString("config/scheme").empty());

    // Saving the untouched defaults gives back the shipped file byte for byte.
    store->Save();
    EXPECT_EQ(Settings(), qmtest::ReadFile(StagedDefaults()));
}

TEST_F(SettingsStore, DamagedFilesAreKeptAsBackupsAndReplaced)
{
    const wxString path = CConfigManager::SettingsFilePath();
    // Each start that finds the file damaged again keeps it under a new
    // name: no backup is written over.
    const struct
    {
        // Rows depend on their order, since the backup suffix counts up from the ones before: the
        // first is .bak, the next .bak2. The text in said must appear in the notice; (3) is the
        // line holding the mismatched closing tag.
        std::string bytes;
        const wxChar* backup;
        const char* said;
    } damaged[] = {
        {"<config><tab>", wxT(".bak"), "unexpected end of data"},
        {"", wxT(".bak2"), "no settings in the file"},
        // One byte of a name changed: the tree's reader would take the end
        // tag as closing the element, drop the user's value and complete
        // the file with the default.
        {"<config><highlXght><guides>0</guides></highlight></config>", wxT(".bak3"), "invalid closing tag name"},
        {"<config>\n<tab><width>4</width></tab>\n<x>1</y>\n</config>", wxT(".bak4"), "(3)"},
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.bytes);
        WriteSettings(d.bytes);
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
        ASSERT_FALSE(Noticed().empty());
        // Looked at before ExpectKeptAside, which clears the notices.
        EXPECT_NE(std::string::npos, Noticed()[0].find(d.said)) << Noticed()[0];
        ExpectKeptAside(boxes, path + d.backup, d.bytes);
    }

    // A sound file is not moved aside; it only gains the keys it lacks, quietly.
    WriteSettings("<config><x>1</x></config>");
    qmtest::MessageBoxRecorder boxes;
    EXPECT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
    EXPECT_TRUE(boxes.Boxes().empty());
    // The user's own elements stay first and missing ones are added after them, so x is followed
    // by selection, which the file lacked.
    EXPECT_EQ(Settings().rfind(kDeclaration + "<config><x>1</x><selection>", 0), 0u) << Settings();

    // Without the program's defaults nothing usable can be put in place.
    ASSERT_TRUE(wxRemoveFile(path));
    EXPECT_FALSE(CConfigManager::PrepareSettingsFile(qmtest::TestHome() + wxT("/no/defaults.xml")));
    // This recorder is the one that was empty above, so the single box comes from this failed
    // start.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_FALSE(wxFileName::Exists(path));
}

// Dotfiles kept in one folder and linked into place: as for the recent
// lists, the link stays and the damaged bytes are copied aside beside it,
// once: bytes found damaged again are kept as they were the first time.
TEST_F(SettingsStore, ADamagedFileThatIsALinkStaysALinkAndItsBytesAreKeptAsideOnce)
{
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    const std::string target = qmtest::Narrow(qmtest::MakeTempDir(wxT("dotfiles"))) + "/ScintillaConfig.xml";
    const std::string bytes = "<config><highlXght><guides>0</guides></highlight></config>";
    ASSERT_TRUE(wxFileName::Mkdir(CAppPaths::UserDataDir(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
    const struct
    {
        // The same bytes come three times and reuse .bak each time; the different text in the
        // third row takes .bak2. Without a comparison with earlier copies the last row would need
        // .bak3, whose absence is checked at the end.
        std::string damaged;
        const wxChar* kept;
    } starts[] = {
        {bytes, wxT(".bak")},
        {bytes, wxT(".bak")},
        {"<config><tab>", wxT(".bak2")},
        {bytes, wxT(".bak")},
    };
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.damaged);
        // Damaged before this start.
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(target), start.damaged));
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
        ExpectKeptAside(boxes, CConfigManager::SettingsFilePath() + start.kept, start.damaged);
        struct stat info;
        ASSERT_EQ(0, lstat(path.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is the user's";
        EXPECT_EQ(qmtest::ReadFile(StagedDefaults()), qmtest::ReadFile(wxString::FromUTF8(target)));
    }
    struct stat info;
    EXPECT_NE(0, lstat((path + ".bak3").c_str(), &info)) << "each bytes kept once";
}

// A damaged file linked from a store that takes no writing (read-only
// dotfiles) cannot be given the defaults: they serve this session, the
// file stays as it is, and Plugins Output says so once, naming the copy;
// no box holds the start. A copy takes no more permission than the file.
TEST_F(SettingsStore, ADamagedLinkWhoseTargetTakesNoWritingLeavesTheDefaultsForTheSession)
{
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    const std::string target = qmtest::Narrow(qmtest::MakeTempDir(wxT("dotfiles"))) + "/ScintillaConfig.xml";
    const std::string bytes = "<config><highlXght><guides>0</guides></highlight></config>";
    ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(target), bytes));
    ASSERT_EQ(0, chmod(target.c_str(), 0440));
    ASSERT_TRUE(wxFileName::Mkdir(CAppPaths::UserDataDir(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
    // The umask is fixed so that the permission check does not depend on the environment; with 022
    // a copy created with the usual 0666 would come out as 0644, not 0440.
    const mode_t mask = umask(022);
    // The second start finds the same damage, as the target could not be mended, and must give one
    // notice again but no second backup.
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
        EXPECT_TRUE(boxes.Boxes().empty()) << qmtest::Narrow(boxes.Boxes()[0].text);
        ASSERT_EQ(1u, Noticed().size());
        const std::string& said = Noticed()[0];
        EXPECT_NE(std::string::npos, said.find(path + ".bak")) << said;
        EXPECT_NE(std::string::npos, said.find("invalid closing tag name")) << said;
        EXPECT_NE(std::string::npos, said.find("used for this session")) << said;
        Noticed().clear();
        EXPECT_EQ(bytes, qmtest::ReadFile(wxString::FromUTF8(target)));
        EXPECT_EQ(bytes, qmtest::ReadFile(wxString::FromUTF8(path + ".bak")));
        struct stat info;
        ASSERT_EQ(0, stat((path + ".bak").c_str(), &info));
        EXPECT_EQ(0440u, info.st_mode & 07777u);
        EXPECT_NE(0, lstat((path + ".bak2").c_str(), &info)) << "kept once";
        // The file still holds the damaged text, so this value can only come from the defaults
        // kept in memory.
        EXPECT_EQ(CConfigManager::QueryInstance()->GetString("config/scheme"),
                  CConfigManager::ShippedDefaults().get<std::string>("config.scheme"));
        CConfigManager::DeleteInstance();
    }
    umask(mask);
}

// The defaults put in place of a file kept aside are as the user's file
// was: a private one stays private, whatever the umask.
TEST_F(SettingsStore, TheDefaultsInPlaceOfAFileKeptAsideTakeItsPermissionBits)
{
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    const struct
    {
        const char* what;
        std::function<void()> damage;
        mode_t mode;
    } cases[] = {
        {"damaged, 0600", [] { WriteSettings("<config><tab>"); }, 0600},
        {"damaged, 0640", [] { WriteSettings("<config><tab>"); }, 0640},
        {"damaged, 0664", [] { WriteSettings("<config><tab>"); }, 0664},
        {"over 4 MiB, 0600",
         [&] {
             WriteSettings("<config><x>1</x></config>");
             // One byte over the limit: 4 MiB is 4194304 bytes, so the file has 4194305. truncate
             // extends it with zeros that need not be written.
             ASSERT_EQ(0, truncate(path.c_str(), 4 * 1024 * 1024 + 1));
         },
         0600},
    };
    // The 0664 row is the telling one: under umask 022 a file created with those bits would lose
    // group write and end as 0644, so the bits have to be set explicitly.
    const mode_t mask = umask(022);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Needed for each case, as a leftover .bak would push the next copy to another name.
        SetUp();
        c.damage();
        ASSERT_EQ(0, chmod(path.c_str(), c.mode));
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
        ASSERT_EQ(1u, Noticed().size());
        EXPECT_EQ(Settings(), qmtest::ReadFile(StagedDefaults()));
        struct stat installed;
        struct stat kept;
        ASSERT_EQ(0, lstat(path.c_str(), &installed));
        ASSERT_EQ(0, lstat((path + ".bak").c_str(), &kept));
        EXPECT_EQ(c.mode, installed.st_mode & 07777) << std::oct << (installed.st_mode & 07777);
        EXPECT_EQ(c.mode, kept.st_mode & 07777) << std::oct << (kept.st_mode & 07777);
    }
    umask(mask);
}

TEST_F(SettingsStore, FileNestedTooDeeplyIsMovedAsideLikeADamagedOne)
{
    // Three bytes times 300000 plus the opening eight give 900008 bytes, well under the 4194304
    // limit, so it is not the size check that rejects this file. A reader that recursed once for
    // each level could exhaust the stack on it.
    std::string deep = "<config>";
    for (int i = 0; i < 300000; ++i)
        deep += "<a>";
    WriteSettings(deep);
    qmtest::MessageBoxRecorder boxes;
    ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
    ExpectKeptAside(boxes, CConfigManager::SettingsFilePath() + wxT(".bak"), deep);

    // A file swapped in behind the program's back is refused as well.
    WriteSettings(deep);
    // Loading applies the same check on its own, without PrepareSettingsFile having looked first.
    EXPECT_THROW(CConfigManager::QueryInstance(), pt::xml_parser_error);
}

TEST_F(SettingsStore, FileTooLargeForSettingsIsMovedAsideUnreadLikeADamagedOne)
{
    // Sparse: the size is there at once without writing it.
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    // The first size is the smallest that is too large. The second is 2147483648, one more than a
    // 32-bit int can hold, hence the off_t in the product.
    const off_t sizes[] = {4 * 1024 * 1024 + 1, off_t(2) * 1024 * 1024 * 1024};
    for (const off_t size : sizes)
    {
        SetUp();
        WriteSettings("<config><x>1</x></config>");
        ASSERT_EQ(0, truncate(path.c_str(), size));
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults())) << size;
        EXPECT_TRUE(boxes.Boxes().empty()) << size;
        ASSERT_EQ(1u, Noticed().size()) << size;
        EXPECT_NE(std::string::npos, Noticed()[0].find("larger than 4194304 bytes")) << Noticed()[0];
        Noticed().clear();
        struct stat backup;
        ASSERT_EQ(0, stat((path + ".bak").c_str(), &backup)) << size;
        EXPECT_EQ(backup.st_size, size);
        EXPECT_EQ(Settings(), qmtest::ReadFile(StagedDefaults()));

        // One swapped in behind the program's back is refused on loading.
        ASSERT_EQ(0, truncate(path.c_str(), size));
        EXPECT_THROW(CConfigManager::QueryInstance(), pt::xml_parser_error) << size;
    }
}

TEST_F(SettingsStore, WhatIsNoUsableFileIsReportedAndLeftAloneWhileDefaultsServe)
{
    const wxString path = CConfigManager::SettingsFilePath();
    const std::string narrow = qmtest::Narrow(path);
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    // Three things that a path can name without there being a file to read. A plain open of the
    // pipe for reading would wait for a writer, so it has to be recognised by its type first.
    const Case cases[] = {
        {"a folder", [&] { ASSERT_TRUE(wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL)); }},
        {"a pipe", [&] { ASSERT_EQ(0, mkfifo(narrow.c_str(), 0600)); }},
        {"a link to nothing", [&] { ASSERT_EQ(0, symlink((narrow + ".gone").c_str(), narrow.c_str())); }},
    };
    for (const Case& c : cases)
    {
        SetUp();
        ASSERT_TRUE(CAppPaths::EnsureUserDataDir());
        c.make();
        // Taken with lstat so that the dangling link itself is recorded; stat would fail on it.
        struct stat before;
        ASSERT_EQ(0, lstat(narrow.c_str(), &before)) << c.what;
        {
            qmtest::MessageBoxRecorder boxes;
            ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults())) << c.what;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
            EXPECT_NE(boxes.Boxes()[0].text.find(path), wxString::npos) << c.what;
        }
        CConfigManager* store = CConfigManager::QueryInstance();
        EXPECT_FALSE(store->GetString("config/scheme").empty()) << c.what << ": the defaults serve";
        // This change has nowhere to go: the path is still no file, so the save at shutdown fails
        // and gives one box.
        store->SetInt("config/x", 1);
        qmtest::MessageBoxRecorder boxes;
        CConfigManager::DeleteInstance();
        EXPECT_EQ(boxes.Boxes().size(), 1u) << c.what << ": the unsaved change is reported";
        struct stat after;
        ASSERT_EQ(0, lstat(narrow.c_str(), &after)) << c.what;
        // The same inode and mode mean that the entry was neither replaced nor recreated.
        EXPECT_EQ(before.st_ino, after.st_ino) << c.what << " stays as it was";
        EXPECT_EQ(before.st_mode, after.st_mode) << c.what;
        // One of the two calls clears each case: the folder goes with Rmdir, the pipe and the link
        // with unlink.
        wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
        unlink(narrow.c_str());
    }
}

// Apply stores every page again, so a value stored once more is no change:
// the user hears of a failed save once for each change, and not again at
// the exit; the box gives the reason the defaults serve.
TEST_F(SettingsStore, AFailedSaveIsToldOnceForEachChange)
{
    const wxString path = CConfigManager::SettingsFilePath();
    ASSERT_TRUE(CAppPaths::EnsureUserDataDir());
    // A folder at the settings path makes each save fail without any permission bits.
    ASSERT_TRUE(wxFileName::Mkdir(path, 0700));
    {
        qmtest::MessageBoxRecorder quiet;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(StagedDefaults()));
    }
    CConfigManager* store = CConfigManager::QueryInstance();
    const int width = store->GetInt("config/tab/width");
    qmtest::MessageBoxRecorder boxes;
    store->SetInt("config/tab/width", width + 1);
    EXPECT_FALSE(store->SaveTellingTheUserOnce(nullptr));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(path + wxT(": cannot open file: it is not a file")))
        << boxes.Boxes()[0].text;
    store->SetInt("config/tab/width", width + 1);
    // The save still fails and returns false, but no box follows, as the same state has been
    // reported already.
    EXPECT_FALSE(store->SaveTellingTheUserOnce(nullptr));
    EXPECT_EQ(1u, boxes.Boxes().size()) << "the same value again is no change";
    store->SetInt("config/tab/width", width + 2);
    EXPECT_FALSE(store->SaveTellingTheUserOnce(nullptr));
    EXPECT_EQ(2u, boxes.Boxes().size()) << "another change is told";
    CConfigManager::DeleteInstance();
    // The count is still 2, one box for width plus 1 and one for width plus 2.
    EXPECT_EQ(2u, boxes.Boxes().size()) << "and not again at the exit";
    wxFileName::Rmdir(path);
}

TEST_F(SettingsStore, ReadOnlyFileIsReportedNotReplaced)
{
    WriteSettings("<config><x>1</x></config>");
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    // The folder stays writable, and a rename over the path asks only for that. The store
    // therefore has to refuse by looking at the file's own permission.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    CConfigManager* store = CConfigManager::QueryInstance();
    store->SetInt("config/x", 2);
    try
    {
        store->Save();
        FAIL() << "a read-only file must not be replaced";
    }
    catch (const pt::xml_parser_error& error)
    {
        EXPECT_EQ(std::string(error.what()), path + ": cannot open file: " + std::strerror(EACCES));
    }
    EXPECT_TRUE(store->IsModified());
    EXPECT_EQ(Settings(), "<config><x>1</x></config>");
    // Made writable again, as the store still holds the unsaved change and TearDown will try to
    // write it.
    chmod(path.c_str(), 0644);
}
