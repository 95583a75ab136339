/*
 * Checks how LoadFileHistory and SaveFileHistory treat the file on disk that holds the recent
 * files, when that file is healthy, oversized, damaged, linked or no regular file. The cases share
 * one path: StoreOf gives the file's path for an application name and makes its folder, the case
 * puts something at that path, a load fills a wxFileHistory, and a save writes it back. Notices
 * raised on the way reach Hear, which the fixture installs as the sink, and collect in the list
 * behind Said(). Tests then compare entries, raw bytes, link targets and lstat results.
 * Application names differ from case to case, so one case's file is not found by another.
 */
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include "base/AppPaths.h"
#include "base/FileHistoryStore.h"
#include "base/OutputNotices.h"
#include "platform/LuaText.h"
#include "support/TestSupport.h"

namespace
{
std::vector<std::string>& Said()
{
    // The list lives as long as the process, so notices of an earlier test or loop case stay in it
    // until someone clears it.
    static std::vector<std::string> said;
    return said;
}

bool Hear(const std::string& text)
{
    Said().push_back(text);
    return true;
}

// A store of its own for each case, and the notices it makes.
class RecentStore : public testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied before the sink is set, so that the counts of notices in a test start from zero.
        Said().clear();
        COutputNotices::SetSink(&Hear);
    }
    // The sink is set for the whole program, not for this object; without the reset, tests that
    // run later would still add to this list.
    void TearDown() override { COutputNotices::SetSink(nullptr); }

    // Makes the folder but not the file, so a case can put a pipe, a link or a folder at the path
    // itself. The full flag makes missing parents too and accepts a folder that is already there.
    static std::string StoreOf(const wxString& application)
    {
        const std::string store = qmtest::Narrow(CAppPaths::UserConfigFile(application));
        wxFileName::Mkdir(wxFileName(CAppPaths::UserConfigFile(application)).GetPath(), 0700, wxPATH_MKDIR_FULL);
        return store;
    }
};

// Entry 0 is the newest, as wxFileHistory puts an added file at the front; expected lists are
// written in that order.
std::vector<std::string> Entries(const wxFileHistory& history)
{
    std::vector<std::string> entries;
    for (size_t i = 0; i < history.GetCount(); ++i)
        entries.push_back(qmtest::Narrow(history.GetHistoryFile(i)));
    return entries;
}

// Gives the link's own text without following it. readlink adds no terminating zero, so the string
// is built from the returned length. What is no link gives an empty string, which lets a case
// compare before and after without asking which kind it has.
std::string LinkText(const std::string& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

// The names in the folder: a refused write leaves no temporary beside.
std::set<std::string> Names(const std::string& folder)
{
    // A set, because readdir promises no order and two listings must compare equal. The entries
    // "." and ".." are in both.
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
            names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}
}

// Found before the window, where a box could only hold the start: said once
// in Plugins Output instead.
TEST_F(RecentStore, AStoreFarLargerThanAnyListIsMovedAsideUnreadAndSaidInPluginsOutput)
{
    const wxString application = wxT("HistoryProbe");
    const std::string store = StoreOf(application);
    {
        // A real save makes the file first, since truncate below changes the size of an existing
        // file and makes none.
        wxFileHistory history;
        history.AddFileToHistory(wxT("/src/a.c"));
        ASSERT_TRUE(SaveFileHistory(history, application));
    }
    wxFileHistory small;
    LoadFileHistory(small, application);
    ASSERT_EQ(1u, small.GetCount()) << "a list of the usual size is read";
    EXPECT_TRUE(Said().empty());

    // 64 MB that cost nothing to make: the store grown by a hole.
    ASSERT_EQ(0, ::truncate(store.c_str(), 64 * 1024 * 1024));
    // Set up before the load, so that a message box shown during it would be recorded and fail the
    // check below.
    qmtest::MessageBoxRecorder boxes;
    wxFileHistory history;
    LoadFileHistory(history, application);
    EXPECT_EQ(0u, history.GetCount());
    EXPECT_TRUE(boxes.Boxes().empty());
    // An assertion that ends the test, because the lines after it index the first notice.
    ASSERT_EQ(1u, Said().size());
    EXPECT_NE(std::string::npos, Said()[0].find("recent files")) << Said()[0];
    EXPECT_NE(std::string::npos, Said()[0].find(store + ".bak")) << Said()[0];
    EXPECT_EQ("", qmtest::ReadFile(wxString::FromUTF8(store))) << "the next start reads no such file again";
    // The full size shows that the file itself was moved, not a shortened copy of it.
    struct stat info;
    ASSERT_EQ(0, ::stat((store + ".bak").c_str(), &info));
    EXPECT_EQ(64 * 1024 * 1024, info.st_size);
}

// Dotfiles kept in one folder and linked into place, as stow does.
TEST_F(RecentStore, ALinkedListIsWrittenWhereItPointsAndStaysALink)
{
    const std::string dotfiles = qmtest::Narrow(qmtest::MakeTempDir(wxT("dotfiles")));
    // From the stores' folder up to the root, for a relative link.
    const std::string folder = qmtest::Narrow(wxFileName(CAppPaths::UserConfigFile(wxT("x"))).GetPath());
    // One "../" for each slash: "/home/u/.config" has three, so "../../../" leads to the root. The
    // leading slash of the target is then dropped by substr(1), as the text must go on from there.
    std::string up;
    for (const char c : folder)
        if (c == '/')
            up += "../";
    const struct
    {
        const char* application;
        std::vector<std::string> links;  // each names the next; the last the file
    } cases[] = {
        {"LinkedAbsolute", {dotfiles + "/absolute.conf"}},
        {"LinkedRelative", {up + dotfiles.substr(1) + "/relative.conf"}},
        {"LinkedTwice", {dotfiles + "/middle.conf", dotfiles + "/twice.conf"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.application);
        const std::string store = StoreOf(wxString::FromUTF8(c.application));
        // The last link's file name put after the dotfiles folder. For the relative case this
        // turns "../../x/relative.conf" into a path the test can open from any working directory.
        const std::string file = dotfiles + c.links.back().substr(c.links.back().rfind('/'));
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file), "file1=/old/a.c\n"));
        ASSERT_EQ(0, ::symlink(c.links[0].c_str(), store.c_str()));
        // Builds the rest of the chain: for LinkedTwice the store points to middle.conf, and this
        // step makes middle.conf point to twice.conf. Cases with one link skip the loop.
        for (size_t i = 1; i < c.links.size(); ++i)
            ASSERT_EQ(0, ::symlink(c.links[i].c_str(), c.links[i - 1].c_str()));

        wxFileHistory history;
        LoadFileHistory(history, wxString::FromUTF8(c.application));
        ASSERT_EQ(std::vector<std::string>{"/old/a.c"}, Entries(history));
        history.AddFileToHistory(wxT("/new/b.c"));
        ASSERT_TRUE(SaveFileHistory(history, wxString::FromUTF8(c.application)));

        EXPECT_EQ(c.links[0], LinkText(store)) << "the link stays as the user made it";
        // The new entry takes number 1 and the old one moves to 2. Reading the target by its own
        // path shows that the write went through the link.
        EXPECT_EQ("file1=/new/b.c\nfile2=/old/a.c\n", qmtest::ReadFile(wxString::FromUTF8(file)));
        wxFileHistory again;
        LoadFileHistory(again, wxString::FromUTF8(c.application));
        EXPECT_EQ((std::vector<std::string>{"/new/b.c", "/old/a.c"}), Entries(again));
    }
    EXPECT_TRUE(Said().empty());
}

TEST_F(RecentStore, WhatIsNoFileInTheListsPlaceIsLeftAloneAndSaidOnce)
{
    const std::string elsewhere = qmtest::Narrow(qmtest::MakeTempDir(wxT("elsewhere")));
    const struct
    {
        const char* application;
        // Some of these would hang a loader that simply opened and read them: a pipe with no
        // writer blocks on opening, and /dev/zero never ends. Returns 0 on success, as the system
        // calls do.
        std::function<int(const std::string&)> make;
        const char* said;
    } cases[] = {
        {"PipeList", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }, "not a regular file"},
        {"DeviceList", [](const std::string& at) { return ::symlink("/dev/zero", at.c_str()); }, "not a regular file"},
        {"DanglingList", [&](const std::string& at) { return ::symlink((elsewhere + "/gone.conf").c_str(), at.c_str()); },
         "a link to nothing"},
        {"LoopingList", [](const std::string& at) { return ::symlink(at.c_str(), at.c_str()); }, "in a loop"},
        {"FolderList", [](const std::string& at) { return ::mkdir(at.c_str(), 0700); }, "a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.application);
        Said().clear();
        const wxString application = wxString::FromUTF8(c.application);
        const std::string store = StoreOf(application);
        ASSERT_EQ(0, c.make(store));
        struct stat before;
        // lstat and not stat: the link itself is looked at, and for the dangling and looping cases
        // stat would fail.
        ASSERT_EQ(0, ::lstat(store.c_str(), &before));
        const std::string link = LinkText(store);
        const std::string folder = store.substr(0, store.rfind('/'));
        // Taken after the odd thing was made, so the store's own name is in the set and only
        // additions or losses during load and save show up.
        const std::set<std::string> names = Names(folder);

        wxFileHistory history;
        LoadFileHistory(history, application);
        EXPECT_EQ(0u, history.GetCount());
        history.AddFileToHistory(wxT("/src/a.c"));
        EXPECT_FALSE(SaveFileHistory(history, application));
        // The second refusal must be silent: one load and two saves together may give one notice.
        EXPECT_FALSE(SaveFileHistory(history, application));

        ASSERT_EQ(1u, Said().size());
        EXPECT_NE(std::string::npos, Said()[0].find(store)) << Said()[0];
        EXPECT_NE(std::string::npos, Said()[0].find(c.said)) << Said()[0];
        struct stat after;
        ASSERT_EQ(0, ::lstat(store.c_str(), &after));
        // The mode holds the kind of file as well as its permissions. The inode number adds that
        // the thing was not replaced by a new one of the same kind.
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(link, LinkText(store));
        EXPECT_EQ(names, Names(folder)) << "nothing is left beside it";
    }
    // A write that followed the dangling link would have created its target.
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(elsewhere + "/gone.conf")));
}

TEST_F(RecentStore, ADamagedListKeepsEveryEntryThatCanBeReadInOrderAndTheFileAside)
{
    // Built by count, because a string made from a literal ends at its first zero byte and would
    // come out empty.
    const std::string nul(1, '\0');
    // The numbers in the keys give the order, not the position: file1, file3 and file7 become
    // entries 0, 1 and 2, and file2 before file1 is sorted. Gaps, comments and blank lines are no
    // damage. An unknown key, a zero byte within a value or a group header is; the line with the
    // zero byte is dropped whole, and so is what follows the header.
    const struct
    {
        const char* application;
        std::string bytes;
        std::vector<std::string> kept;
        bool aside;
    } cases[] = {
        {"GapList", "file1=/a\nfile3=/c\nfile7=/g\n", {"/a", "/c", "/g"}, false},
        {"OrderList", "file2=/b\nfile1=/a\n", {"/a", "/b"}, false},
        {"CommentList", "; kept by hand\n\nfile1=/a\n", {"/a"}, false},
        // One flipped bit: "f" is 0x66, "g" 0x67.
        {"FlippedKeyList", "gile1=/s/one.qmsln\nfile2=/s/two.qmsln\nfile3=/s/three.qmsln\n",
         {"/s/two.qmsln", "/s/three.qmsln"}, true},
        {"NulList", "file1=/a\nfile2=/b" + nul + "b\nfile3=/c\n", {"/a", "/c"}, true},
        {"NulFirstList", "file1=" + nul + "\nfile2=/b\n", {"/b"}, true},
        {"GroupList", "file1=/a\n[stray]\nfile2=/b\n", {"/a"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.application);
        Said().clear();
        const wxString application = wxString::FromUTF8(c.application);
        const std::string store = StoreOf(application);
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(store), c.bytes));

        wxFileHistory history;
        LoadFileHistory(history, application);
        EXPECT_EQ(c.kept, Entries(history));
        struct stat info;
        if (c.aside)
        {
            EXPECT_EQ(c.bytes, qmtest::ReadFile(wxString::FromUTF8(store + ".bak")));
            std::string read;
            // The rewritten file is numbered afresh from 1: NulList keeps /a and /c, so /c moves
            // from file3 to file2.
            for (size_t i = 0; i < c.kept.size(); ++i)
                read += "file" + std::to_string(i + 1) + "=" + c.kept[i] + "\n";
            EXPECT_EQ(read, qmtest::ReadFile(wxString::FromUTF8(store))) << "what was read takes its place at once";
            ASSERT_EQ(1u, Said().size());
            EXPECT_NE(std::string::npos, Said()[0].find(store + ".bak")) << Said()[0];
        }
        else
        {
            // lstat must fail here, which means that no copy was put aside for a list that could
            // be read whole.
            EXPECT_NE(0, ::lstat((store + ".bak").c_str(), &info));
            EXPECT_EQ(c.bytes, qmtest::ReadFile(wxString::FromUTF8(store)));
            EXPECT_TRUE(Said().empty());
        }

        // What was kept is what the next start reads.
        ASSERT_TRUE(SaveFileHistory(history, application));
        wxFileHistory again;
        LoadFileHistory(again, application);
        EXPECT_EQ(c.kept, Entries(again));
    }
}

// The list put in place of one kept aside is as the user's list was: a
// private one stays private, before the exit writes it and after.
TEST_F(RecentStore, AListInPlaceOfOneKeptAsideTakesItsPermissionBits)
{
    const struct
    {
        const char* application;
        // Returns nothing because the ASSERT macros leave by a plain return, which compiles only
        // in a void function. Such a failure leaves the lambda, not the test.
        std::function<void(const std::string&)> damage;
        mode_t mode;
        std::vector<std::string> read;
    } cases[] = {
        {"PrivateDamagedList",
         [](const std::string& at) { ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(at), "gile1=/a\nfile2=/b\n")); },
         0600, {"/b"}},
        {"GroupDamagedList",
         [](const std::string& at) { ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(at), "gile1=/a\nfile2=/b\n")); },
         0640, {"/b"}},
        {"PrivateOversizedList",
         [](const std::string& at) {
             ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(at), "file1=/a\n"));
             // Grows the file to 64 MB with a hole, so its valid first entry is expected to go
             // unread: the list of entries is empty for this case.
             ASSERT_EQ(0, ::truncate(at.c_str(), 64 * 1024 * 1024));
         },
         0600, {}},
    };
    // With this mask a new file asked for with 0666 comes out as 0644, which is none of the
    // expected modes. A store that did not take over the old bits would therefore show.
    const mode_t mask = ::umask(022);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.application);
        Said().clear();
        const wxString application = wxString::FromUTF8(c.application);
        const std::string store = StoreOf(application);
        c.damage(store);
        // Set after the file exists and by chmod, which the mask does not alter, so the starting
        // mode is exact.
        ASSERT_EQ(0, ::chmod(store.c_str(), c.mode));
        wxFileHistory history;
        LoadFileHistory(history, application);
        EXPECT_EQ(c.read, Entries(history));
        ASSERT_EQ(1u, Said().size());
        struct stat info;
        ASSERT_EQ(0, ::lstat(store.c_str(), &info));
        // The mask 07777 drops the bits that tell the kind of file and keeps the permission,
        // set-id and sticky bits.
        EXPECT_EQ(c.mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
        ASSERT_EQ(0, ::lstat((store + ".bak").c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);

        history.AddFileToHistory(wxT("/src/new.c"));
        ASSERT_TRUE(SaveFileHistory(history, application));
        // Looked at again because the save writes the file anew and could lose the bits that the
        // load had kept.
        ASSERT_EQ(0, ::lstat(store.c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
    }
    ::umask(mask);
}

// A name written under a Latin-1 locale is no UTF-8: its entry is read as
// the path of that very file and written back as the bytes it was found as.
TEST_F(RecentStore, AnEntryKeepsItsBytesWhetherOrNotTheyAreUtf8)
{
    // File names as the program's toolkit converts them (a program without
    // a display reads their odd bytes as Latin-1 and writes UTF-8).
    const wxMBConvUTF8 programNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    // wxConvFileName is a global pointer that the toolkit uses for file names, so the old value is
    // kept to be put back.
    wxMBConv* const processNames = wxConvFileName;
    wxConvFileName = const_cast<wxMBConvUTF8*>(&programNames);
    // Puts the pointer back in its destructor, so that an ASSERT that leaves the test early does
    // so too. Declared after programNames, it is destroyed first, and the global never points to a
    // dead converter.
    struct SRestore
    {
        wxMBConv* names;
        ~SRestore() { wxConvFileName = names; }
    } restore{processNames};

    // A hex escape takes in every hex digit after it. In these names a dot, a "t" or another
    // escape follows; a letter from a to f there would change the byte.
    const struct
    {
        const char* application;
        std::string found;    // the entry's bytes in the file
        std::string path;     // the file it names
        std::string written;  // the entry's bytes once written back
    } cases[] = {
        {"Latin1List", "/d/lat\xe9.txt", "/d/lat\xe9.txt", "/d/lat\xe9.txt"},
        {"Utf8List", "/d/lat\xc3\xa9.txt", "/d/lat\xc3\xa9.txt", "/d/lat\xc3\xa9.txt"},
        {"MixedList", "/d/\xe9t\xc3\xa9\xff.txt", "/d/\xe9t\xc3\xa9\xff.txt", "/d/\xe9t\xc3\xa9\xff.txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.application);
        const wxString application = wxString::FromUTF8(c.application);
        const std::string store = StoreOf(application);
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(store), "file1=" + c.found + "\nfile2=/d/plain.txt\n"));

        wxFileHistory history;
        LoadFileHistory(history, application);
        ASSERT_EQ(2u, history.GetCount());
        // Goes back from the toolkit's string to bytes: a lone 0xE9 must come out as that one
        // byte, not as the two bytes C3 A9 that UTF-8 uses for the same letter.
        EXPECT_EQ(c.path, CLuaText::PathToLua(history.GetHistoryFile(0))) << "the entry opens the file it names";
        // The message is evaluated only when the check fails, and then the list has a first
        // element.
        EXPECT_TRUE(Said().empty()) << Said()[0];

        ASSERT_TRUE(SaveFileHistory(history, application));
        EXPECT_EQ("file1=" + c.written + "\nfile2=/d/plain.txt\n", qmtest::ReadFile(wxString::FromUTF8(store)));
    }

    // An entry the program records itself is written as its path's bytes.
    const wxString application = wxT("RecordedList");
    // Called for the folder alone; the save below makes the file.
    StoreOf(application);
    wxFileHistory recorded;
    recorded.AddFileToHistory(CLuaText::PathToWx("/d/r\xe9sum\xe9.txt"));
    ASSERT_TRUE(SaveFileHistory(recorded, application));
    EXPECT_EQ("file1=/d/r\xe9sum\xe9.txt\n", qmtest::ReadFile(CAppPaths::UserConfigFile(application)));
    wxFileHistory again;
    // Closes the circle for a path that did not come from a file: bytes to string, to the store,
    // and back to the same bytes.
    LoadFileHistory(again, application);
    ASSERT_EQ(1u, again.GetCount());
    EXPECT_EQ("/d/r\xe9sum\xe9.txt", CLuaText::PathToLua(again.GetHistoryFile(0)));
}

// Joins two rules tested apart above: damaged bytes go to a copy, and a linked list is written at
// its target.
TEST_F(RecentStore, ADamagedListThatIsALinkStaysALinkAndItsBytesAreKeptAside)
{
    const std::string dotfiles = qmtest::Narrow(qmtest::MakeTempDir(wxT("damaged")));
    const std::string file = dotfiles + "/Quillmere.conf";
    const std::string bytes = "gile1=/a\nfile2=/b\n";
    ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file), bytes));
    const wxString application = wxT("LinkedDamaged");
    const std::string store = StoreOf(application);
    ASSERT_EQ(0, ::symlink(file.c_str(), store.c_str()));

    wxFileHistory history;
    LoadFileHistory(history, application);
    EXPECT_EQ(std::vector<std::string>{"/b"}, Entries(history));
    // The copy is looked for beside the link, in the stores' folder, and not beside the target in
    // the dotfiles folder.
    EXPECT_EQ(bytes, qmtest::ReadFile(wxString::FromUTF8(store + ".bak")));
    ASSERT_EQ(1u, Said().size());
    ASSERT_TRUE(SaveFileHistory(history, application));
    EXPECT_EQ(file, LinkText(store));
    // The unreadable first line is gone from the target, and /b, found as file2, is now file1.
    EXPECT_EQ("file1=/b\n", qmtest::ReadFile(wxString::FromUTF8(file)));
}
