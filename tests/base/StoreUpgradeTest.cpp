// A settings file from an older version gains the keys it lacks at start-up.
#include <string>
#include <vector>
#include <sys/stat.h>
#include <utime.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/OutputNotices.h"
#include "support/TestSupport.h"

namespace
{
const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

wxString Defaults()
{
    return wxString(QM_TEST_FIXTURES) + wxT("/upgrade/defaults.xml");
}

std::string Settings()
{
    return qmtest::ReadFile(CConfigManager::SettingsFilePath());
}

// Each test starts without a store instance and without a user data folder, so the file it writes
// is the one PrepareSettingsFile finds.
class StoreUpgrade : public testing::Test
{
protected:
    void SetUp() override
    {
        // The instance goes before the folder, so nothing it may still write at shutdown is left
        // behind.
        CConfigManager::DeleteInstance();
        wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
    }
    void TearDown() override
    {
        // In place before the shutdown below, so that a box raised there is recorded instead of
        // waiting for a user.
        qmtest::MessageBoxRecorder quiet;
        CConfigManager::DeleteInstance();
        wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
        // Leaves no defaults behind for the store's other tests.
        CConfigManager::PrepareSettingsFile(wxT("/nonexistent/defaults.xml"));
        // Removed a second time because PrepareSettingsFile ran in between, and whatever it left
        // in the folder must not reach the next test.
        wxFileName::Rmdir(CAppPaths::UserDataDir(), wxPATH_RMDIR_RECURSIVE);
    }
};
}

TEST_F(StoreUpgrade, MissingKeysAreAddedAndNothingPresentChanges)
{
    struct Case
    {
        const char* what;
        std::string user;
        std::string merged;
    };
    // The defaults hold use 1, width 4, indent 4 with guides 1, and a scheme. A missing leaf is
    // appended to its own parent and a missing branch to the end of config, so the first case
    // gains width 4 after use and keeps its use of 0. Keys and comments unknown to the defaults
    // stay where they are.
    const Case cases[] = {
        {"a leaf missing",
         "<config><tab><use>0</use></tab><indent>2<guides>0</guides></indent><scheme>Dark</scheme></config>",
         "<config><tab><use>0</use><width>4</width></tab><indent>2<guides>0</guides></indent>"
         "<scheme>Dark</scheme></config>"},
        {"a branch missing", "<config><indent>2<guides>0</guides></indent><scheme>Dark</scheme></config>",
         "<config><indent>2<guides>0</guides></indent><scheme>Dark</scheme>"
         "<tab><use>1</use><width>4</width></tab></config>"},
        {"a value without its child",
         "<config><tab><use>0</use><width>8</width></tab><indent>2</indent><scheme>Dark</scheme></config>",
         "<config><tab><use>0</use><width>8</width></tab><indent>2<guides>1</guides></indent>"
         "<scheme>Dark</scheme></config>"},
        {"a plugin's own key and comments",
         "<!-- mine --><config><!-- tabs --><tab><use>0</use><width>8</width></tab><lua><x>7</x></lua>"
         "<scheme>Dark</scheme></config>",
         "<!-- mine --><config><!-- tabs --><tab><use>0</use><width>8</width></tab><lua><x>7</x></lua>"
         "<scheme>Dark</scheme><indent>4<guides>1</guides></indent></config>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(), c.user));
        qmtest::MessageBoxRecorder boxes;
        ASSERT_TRUE(CConfigManager::PrepareSettingsFile(Defaults()));
        EXPECT_TRUE(boxes.Boxes().empty());
        // Compared byte for byte: a merged file is written without indentation and begins with the
        // XML declaration, which none of the inputs has.
        EXPECT_EQ(kHead + c.merged, Settings());
        CConfigManager* store = CConfigManager::QueryInstance();
        // The merge is already on disk, so a store that still counted as modified would have a
        // reason to write again at shutdown.
        EXPECT_FALSE(store->IsModified());
        CConfigManager::DeleteInstance();
        EXPECT_EQ(kHead + c.merged, Settings()) << "shutdown writes nothing more";
    }
}

TEST_F(StoreUpgrade, ACompleteFileIsNotRewritten)
{
    // The line breaks, the missing declaration and the extra lua key would all betray a file that
    // was parsed and printed again.
    const std::string complete = "<config>\n  <tab><use>0</use><width>8</width></tab>\n"
                                 "  <indent>2<guides>0</guides></indent><scheme>Dark</scheme><lua>1</lua>\n</config>\n";
    ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(), complete));
    const std::string path = qmtest::Narrow(CConfigManager::SettingsFilePath());
    // A time long past exposes even a rewrite with identical bytes, since any write would set the
    // current time.
    const utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(0, utime(path.c_str(), &old));

    qmtest::MessageBoxRecorder boxes;
    ASSERT_TRUE(CConfigManager::PrepareSettingsFile(Defaults()));
    EXPECT_EQ(complete, Settings());
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(1000000000, info.st_mtime);
    // The value comes from the file; the defaults would give 4.
    EXPECT_EQ(8, CConfigManager::QueryInstance()->GetInt("config/tab/width"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The program's own defaults complete a file of the first version with
// every key the settings pages read.
TEST_F(StoreUpgrade, TheShippedDefaultsCompleteAnOldFile)
{
    ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(),
                                  "<config><tab><width>2</width></tab><indent>3</indent></config>"));
    ASSERT_TRUE(CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR) + wxT("/rc/ScintillaConfig.xml")));
    CConfigManager* store = CConfigManager::QueryInstance();
    // The first two values are the user's own and the rest come from the shipped defaults. The
    // indent keeps its 3 and still gains the guides child.
    EXPECT_EQ(2, store->GetInt("config/tab/width"));
    EXPECT_EQ(3, store->GetInt("config/indent"));
    EXPECT_TRUE(store->GetBoolean("config/indent/guides"));
    EXPECT_EQ(2, store->GetInt("config/folding/style"));
    EXPECT_TRUE(store->GetBoolean("config/margin/linenumber/show"));
    EXPECT_EQ("F3DCC0", store->GetString("config/selection/back/color"));
}

// Tests run as root, so a folder's permissions would not stop the write; a
// folder where the store puts its temporary file does.
TEST_F(StoreUpgrade, AnUnwritableFolderIsSaidOnceInPluginsOutputAndTheMergedValuesServe)
{
    const std::string user = "<config><tab><use>0</use></tab></config>";
    // Written before the lock, which would stop this write as well.
    ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(), user));
    qmtest::LockedFolder lock(CAppPaths::UserDataDir());
    if (!lock.Locked())
        GTEST_SKIP() << "the file system cannot lock a folder";

    // The sink captures nothing, so what it collects needs static storage. That storage outlives
    // the test body, hence the clear.
    static std::vector<std::string> said;
    said.clear();
    COutputNotices::SetSink([](const std::string& text) {
        said.push_back(text);
        return true;
    });
    qmtest::MessageBoxRecorder boxes;
    EXPECT_TRUE(CConfigManager::PrepareSettingsFile(Defaults())) << "start-up goes on";
    EXPECT_TRUE(boxes.Boxes().empty()) << "no box before the window";
    ASSERT_EQ(1u, said.size());
    EXPECT_NE(std::string::npos, said[0].find(qmtest::Narrow(CConfigManager::SettingsFilePath()))) << said[0];
    EXPECT_EQ(user, Settings());

    // The merge serves from memory although the file still holds the user's text: use 0 is the
    // user's, width 4 and guides 1 are defaults.
    CConfigManager* store = CConfigManager::QueryInstance();
    EXPECT_EQ(0, store->GetInt("config/tab/use"));
    EXPECT_EQ(4, store->GetInt("config/tab/width"));
    EXPECT_EQ(1, store->GetInt("config/indent/guides"));
    // Deleted while the folder is still locked and the sink still set, so a second notice at
    // shutdown would be counted below.
    CConfigManager::DeleteInstance();
    COutputNotices::SetSink(nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(1u, said.size()) << "said once";
    EXPECT_EQ(user, Settings());
}
