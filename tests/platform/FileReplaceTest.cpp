#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "platform/FileReplace.h"
#include "support/TestSupport.h"

namespace
{
std::string Narrow(const wxString& path)
{
    return qmtest::Narrow(path);
}

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every name in a folder, hidden ones included: a temporary file left behind
// shows up here.
std::vector<wxString> Entries(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(FileReplace, ReplacesOrRefusesAndNeverLeavesATemporaryFile)
{
    struct Case
    {
        const char* what;
        // Prepares the folder and gives the path to write.
        std::function<std::string(const wxString& folder)> make;
        bool done;
        int error;
        // The file whose contents the case checks afterwards and what it holds.
        const char* checked;
        const char* expected;
    };
    const Case cases[] = {
        {"a new file",
         [](const wxString& folder) { return Narrow(folder + wxT("/f.xml")); }, true, 0, "f.xml", "new"},
        {"an existing file",
         [](const wxString& folder) {
             qmtest::WriteFile(folder + wxT("/f.xml"), "old");
             return Narrow(folder + wxT("/f.xml"));
         },
         true, 0, "f.xml", "new"},
        {"a file beside an old-style temporary name, which stays untouched",
         [](const wxString& folder) {
             qmtest::WriteFile(folder + wxT("/f.xml"), "old");
             qmtest::WriteFile(folder + wxT("/f.xml.tmp"), "someone's");
             return Narrow(folder + wxT("/f.xml"));
         },
         true, 0, "f.xml.tmp", "someone's"},
        {"a read-only file",
         [](const wxString& folder) {
             qmtest::WriteFile(folder + wxT("/f.xml"), "old");
             ::chmod(Narrow(folder + wxT("/f.xml")).c_str(), 0444);
             return Narrow(folder + wxT("/f.xml"));
         },
         false, EACCES, "f.xml", "old"},
        {"a folder in the file's place",
         [](const wxString& folder) {
             wxFileName::Mkdir(folder + wxT("/f.xml"));
             return Narrow(folder + wxT("/f.xml"));
         },
         false, EISDIR, nullptr, nullptr},
        {"a link to nothing",
         [](const wxString& folder) {
             const std::string path = Narrow(folder + wxT("/f.xml"));
             ::symlink("gone.xml", path.c_str());
             return path;
         },
         false, ENOENT, nullptr, nullptr},
        {"a missing folder",
         [](const wxString& folder) { return Narrow(folder + wxT("/no/f.xml")); }, false, ENOENT, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const wxString folder = qmtest::MakeTempDir(wxT("replace"));
        const std::string path = c.make(folder);
        const std::vector<wxString> before = Entries(folder);
        const SReplaceOutcome outcome = ReplaceFileContents(path, "new");
        EXPECT_EQ(outcome.Done(), c.done) << c.what;
        EXPECT_EQ(outcome.error, c.error) << c.what << ": " << outcome.ErrorText();
        if (c.checked)
        {
            EXPECT_EQ(qmtest::ReadFile(folder + wxT("/") + c.checked), c.expected) << c.what;
        }
        std::vector<wxString> after = Entries(folder);
        if (!c.done || before.size() == after.size())
            EXPECT_EQ(after, before) << c.what << ": nothing is left behind";
        else
            EXPECT_EQ(after.size(), before.size() + 1) << c.what << ": only the new file is added";
        ::chmod(path.c_str(), 0644);
    }
}

TEST(FileReplace, AFolderThatTakesNoNewFileLeavesTheOldOneWhole)
{
    const wxString folder = qmtest::MakeTempDir(wxT("locked"));
    const wxString file = folder + wxT("/f.xml");
    ASSERT_TRUE(qmtest::WriteFile(file, "old"));
    SReplaceOutcome outcome;
    {
        qmtest::LockedFolder lock(folder);
        if (!lock.Locked())
            GTEST_SKIP() << "the file system cannot lock a folder";
        outcome = ReplaceFileContents(Narrow(file), "new");
    }
    EXPECT_EQ(outcome.result, EReplaceResult::CannotOpen);
    EXPECT_NE(outcome.error, 0);
    EXPECT_EQ(outcome.ErrorText(), std::strerror(outcome.error));
    EXPECT_EQ(qmtest::ReadFile(file), "old");
    EXPECT_EQ(Entries(folder), std::vector<wxString>{wxT("f.xml")});
}

TEST(FileReplace, AFailedWriteLeavesTheOldFileWholeAndGivesTheSystemsError)
{
    const wxString folder = qmtest::MakeTempDir(wxT("full"));
    const wxString file = folder + wxT("/f.xml");
    ASSERT_TRUE(qmtest::WriteFile(file, "old"));

    // A file-size limit below the new contents makes the write itself fail.
    struct rlimit saved;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    const SReplaceOutcome outcome = ReplaceFileContents(Narrow(file), std::string(100, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(outcome.result, EReplaceResult::WriteFailed);
    EXPECT_EQ(outcome.error, EFBIG);
    EXPECT_EQ(qmtest::ReadFile(file), "old");
    EXPECT_EQ(Entries(folder), std::vector<wxString>{wxT("f.xml")});
}

TEST(FileReplace, ALinkedTargetIsWrittenThroughItsLinkWithItsPermissionBits)
{
    const wxString elsewhere = qmtest::MakeTempDir(wxT("dotfiles"));
    const wxString folder = qmtest::MakeTempDir(wxT("config"));
    const std::string real = Narrow(elsewhere + wxT("/real.xml"));
    ASSERT_TRUE(qmtest::WriteFile(elsewhere + wxT("/real.xml"), "old"));
    ASSERT_EQ(0, ::chmod(real.c_str(), 0640));
    // A chain of two links, the second one relative.
    const std::string first = Narrow(folder + wxT("/f.xml"));
    const std::string second = Narrow(folder + wxT("/g.xml"));
    ASSERT_EQ(0, ::symlink(real.c_str(), second.c_str()));
    ASSERT_EQ(0, ::symlink("g.xml", first.c_str()));

    ASSERT_TRUE(ReplaceFileContents(first, "new").Done());
    struct stat info;
    ASSERT_EQ(0, ::lstat(first.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(0, ::lstat(second.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(qmtest::ReadFile(elsewhere + wxT("/real.xml")), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(Entries(elsewhere), std::vector<wxString>{wxT("real.xml")});

    // Odd bits survive as well; a new file gets the usual ones under the umask.
    ASSERT_EQ(0, ::chmod(real.c_str(), 0751));
    ASSERT_TRUE(ReplaceFileContents(real, "again").Done());
    EXPECT_EQ(ModeOf(real), 0751u);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string fresh = Narrow(folder + wxT("/fresh.xml"));
    ASSERT_TRUE(ReplaceFileContents(fresh, "x").Done());
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
}

TEST(FileReplace, OwnerAndGroupAreKeptWhereTheUserMayGiveThem)
{
    const wxString folder = qmtest::MakeTempDir(wxT("owner"));
    const std::string path = Narrow(folder + wxT("/f.xml"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.xml"), "old"));
    // Only the superuser may give a file away; a user may give it to one of
    // his other groups.
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0)
        owner = 1, group = 1;
    else
    {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != group)
            {
                group = groups[i];
                break;
            }
        if (group == ::getegid())
            GTEST_SKIP() << "the user belongs to one group only";
    }
    ASSERT_EQ(0, ::chown(path.c_str(), owner, group));
    ASSERT_EQ(0, ::chmod(path.c_str(), 0664));
    ASSERT_TRUE(ReplaceFileContents(path, "new").Done());
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(owner, info.st_uid);
    EXPECT_EQ(group, info.st_gid);
    EXPECT_EQ(0664u, info.st_mode & 07777);
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/f.xml")), "new");
}

TEST(FileReplace, TemporaryNamesFitBesideTheLongestNamesAndAreNeverTakenFromAnotherFile)
{
    const std::string longName(255, 'n');
    struct Case
    {
        std::string name;
        std::string target;
        bool temporary;
    };
    const Case cases[] = {
        {".f.xml.123-abcdefgh2345.qmsave", "f.xml", true},
        {".f.xml.1-aaaaaaaaaaaa.qmsave", "f.xml", true},
        {".f.xml.123-abcdefgh2345.qmsave", "g.xml", false},
        {".f.xml.123-abcdefgh234.qmsave", "f.xml", false},     // eleven letters
        {".f.xml.123-abcdefgh2341.qmsave", "f.xml", false},    // a letter outside the alphabet
        {".f.xml.-abcdefgh2345.qmsave", "f.xml", false},       // no process
        {".f.xml.12345678901-abcdefgh2345.qmsave", "f.xml", false},
        {".f.xml.123-abcdefgh2345.qmsave.bak", "f.xml", false},
        {".f.xml.abcdefgh", "f.xml", false},                   // the form this writer once used
        {"." + longName.substr(0, CFileReplace::kMaxStemLength) + ".9-abcdefgh2345.qmsave", longName, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.temporary, CFileReplace::IsTemporaryName(c.name, c.target)) << c.name;

    // The longest name a file system allows still gets a temporary file.
    const wxString folder = qmtest::MakeTempDir(wxT("long"));
    const std::string path = Narrow(folder) + "/" + std::string(240, 'n');
    CFileReplace replace(path);
    ASSERT_TRUE(replace.Outcome().Done()) << replace.Outcome().ErrorText();
    const std::string temp = replace.TemporaryPath();
    EXPECT_LE(temp.size() - temp.rfind('/') - 1, 255u);
    EXPECT_TRUE(CFileReplace::IsTemporaryName(temp.substr(temp.rfind('/') + 1), std::string(240, 'n')));
    EXPECT_TRUE(replace.Write("x", 1));
    EXPECT_TRUE(replace.Commit().Done());
    EXPECT_EQ(Entries(folder), std::vector<wxString>{wxString(std::string(240, 'n'))});
}

TEST(FileReplace, OnlyTheTemporaryFilesOfKilledReplacementsOfTheSameFileAreRemoved)
{
    // A process that has ended: a child that exits at once.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const std::string gone = std::to_string(child);
    const std::string mine = std::to_string(::getpid());

    struct Case
    {
        const char* what;
        std::string name;
        bool link;
        bool removed;
    };
    const Case cases[] = {
        {"a killed replacement's file", ".f.xml." + gone + "-abcdefghijkl.qmsave", false, true},
        {"a running replacement's file", ".f.xml." + mine + "-abcdefghijkl.qmsave", false, false},
        {"a link of that form", ".f.xml." + gone + "-bbcdefghijkl.qmsave", true, false},
        {"another file's", ".g.xml." + gone + "-abcdefghijkl.qmsave", false, false},
        {"a name of another form", ".f.xml." + gone + "-abcdefghijkl.qmsave~", false, false},
    };
    const wxString folder = qmtest::MakeTempDir(wxT("leftovers"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.xml"), "old"));
    for (const Case& c : cases)
    {
        const std::string path = Narrow(folder) + "/" + c.name;
        if (c.link)
            ASSERT_EQ(0, ::symlink("f.xml", path.c_str())) << c.what;
        else
            ASSERT_TRUE(qmtest::WriteFile(wxString(path.c_str(), wxConvFile), "left")) << c.what;
    }
    ASSERT_TRUE(ReplaceFileContents(Narrow(folder + wxT("/f.xml")), "new").Done());
    for (const Case& c : cases)
    {
        struct stat info;
        const bool present = ::lstat((Narrow(folder) + "/" + c.name).c_str(), &info) == 0;
        EXPECT_EQ(!c.removed, present) << c.what;
    }
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/f.xml")), "new");
}
