/*
 * Drives CFileReplace and its one-call form ReplaceFileContents against real files in fresh
 * folders, then checks the outcome, the contents, the attributes and the folder's list of names. A
 * replacement is constructed on a path, may be given attributes or a question to ask, may reserve
 * room, takes its text in one or more writes and ends with a commit. In atomic mode the text
 * gathers in a temporary file beside the target, while in-place mode rewrites the existing file.
 * Tests that change the umask, the file-size limit or a signal's handling put it back or do it in
 * a child, since these belong to the whole process.
 */
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>
#include <cstdio>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "platform/ByteDigest.h"
#include "platform/FileReplace.h"
#include "platform/FileVersion.h"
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
    // The mask keeps the setuid, setgid and sticky bits beside the nine permission bits, so 02640
    // comes back as 02640. stat follows links, and a path that cannot be examined gives 0, the
    // same as a file without any bits.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every name in a folder, hidden ones included: a temporary file left behind
// shows up here.
std::vector<wxString> Entries(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    // The flags leave out wxDIR_DOTDOT, so "." and ".." do not appear in the list.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    // A folder is read in no fixed order; sorting lets two listings be compared as whole vectors.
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
        // Where this is true the error must be 0; a refusal must give the errno value beside it.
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
             // A rename needs write permission on the folder only, so the expected EACCES has to
             // come from a look at the old file's own permissions.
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
             // The link's target is relative and absent. The write must fail with ENOENT and must
             // neither create gone.xml nor put a file in the link's place, which the comparison of
             // the folder's names would show.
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
        // Taken after the case has prepared its folder, so that the files it put there itself are
        // not counted as left behind.
        const std::vector<wxString> before = Entries(folder);
        const SReplaceOutcome outcome = ReplaceFileContents(path, "new");
        EXPECT_EQ(outcome.Done(), c.done) << c.what;
        EXPECT_EQ(outcome.error, c.error) << c.what << ": " << outcome.ErrorText();
        if (c.checked)
        {
            EXPECT_EQ(qmtest::ReadFile(folder + wxT("/") + c.checked), c.expected) << c.what;
        }
        std::vector<wxString> after = Entries(folder);
        // A refused write must leave exactly the names that were there. A successful one leaves
        // them as well when the target existed (one name before, one after) and adds a single name
        // when it did not (none before, one after).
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
    // Declared outside the block so that the folder is unlocked again before the results are
    // checked.
    SReplaceOutcome outcome;
    {
        qmtest::LockedFolder lock(folder);
        if (!lock.Locked())
            GTEST_SKIP() << "the file system cannot lock a folder";
        outcome = ReplaceFileContents(Narrow(file), "new");
    }
    // The result tells a folder that takes no temporary file apart from a failed write, and the
    // error text must be the system's own for the errno value kept in the outcome.
    EXPECT_EQ(outcome.result, EReplaceResult::FolderRefused);
    EXPECT_NE(outcome.error, 0);
    EXPECT_EQ(outcome.ErrorText(), std::strerror(outcome.error));
    EXPECT_EQ(qmtest::ReadFile(file), "old");
    EXPECT_EQ(Entries(folder), std::vector<wxString>{wxT("f.xml")});
}

TEST(FileReplace, AWriteInPlaceRewritesTheFileItselfAndNeverCreatesOne)
{
    const wxString folder = qmtest::MakeTempDir(wxT("inplace"));
    const wxString file = folder + wxT("/f.xml");
    ASSERT_TRUE(qmtest::WriteFile(file, "a longer old text"));
    // A second name for the same inode. If the writer made a new file and renamed it, "other"
    // would still hold the old text.
    ASSERT_EQ(0, ::link(Narrow(file).c_str(), Narrow(folder + wxT("/other")).c_str()));
    SReplaceOutcome outcome;
    SReplaceOutcome missing;
    {
        // With the folder locked no new file can be made in it, so success here shows that
        // in-place mode needs the file alone and no temporary one.
        qmtest::LockedFolder lock(folder);
        if (!lock.Locked())
            GTEST_SKIP() << "the file system cannot lock a folder";
        CFileReplace replace(Narrow(file), EReplaceMode::InPlace);
        EXPECT_TRUE(replace.TemporaryPath().empty());
        EXPECT_TRUE(replace.Write("new", 3));
        outcome = replace.Commit();
        // The outcome is read without a write or a commit: a file that cannot be opened is already
        // known once the object is constructed.
        missing = CFileReplace(Narrow(folder + wxT("/absent")), EReplaceMode::InPlace).Outcome();
    }
    EXPECT_TRUE(outcome.Done()) << outcome.ErrorText();
    // The old text has 17 bytes and the new one 3; without the cut the file would read "newonger
    // old text".
    EXPECT_EQ(qmtest::ReadFile(file), "new") << "cut to the new length";
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/other")), "new") << "the same file, not a new one";
    EXPECT_EQ(missing.result, EReplaceResult::CannotOpen);
    EXPECT_EQ(Entries(folder), (std::vector<wxString>{wxT("f.xml"), wxT("other")}));
}

namespace
{
// A folder any user can reach, as a second user's reader needs.
struct SPublicFolder
{
    SPublicFolder()
    {
        char name[] = "/tmp/qm-public-XXXXXX";
        // mkdtemp replaces the X's inside the array and creates the folder with mode 0700, so the
        // mode is widened afterwards to let other users in. If it fails, path stays empty, and the
        // test checks for that before it uses the folder.
        if (::mkdtemp(name))
        {
            path = name;
            ::chmod(name, 0755);
        }
    }
    ~SPublicFolder() { wxFileName::Rmdir(wxString(path.c_str(), wxConvFile), wxPATH_RMDIR_RECURSIVE); }
    std::string path;
};

// Whether another user (nobody) can open the file for reading: a child
// takes that user's identity and tries, as a reader in another session would.
bool NobodyCanRead(const std::string& path)
{
    // The identity is changed in a child because a process that has given up the superuser's
    // rights this way cannot take them back.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group goes first: once the user is changed, the process may no longer change its
        // group. Failure ends with 2, which the parent counts as "cannot read", just like a
        // refused open.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // The child leaves through _exit, so it neither runs the exit handlers it shares with the
        // parent nor flushes a copy of the parent's buffered output.
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    // Only a child that was started, waited for and ended normally with 0 counts as a reader; a
    // failed fork gives false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

TEST(FileReplace, TheNewTextIsPrivateUntilItsLastByteIsFlushed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user's reader needs the superuser to become that user";
    const SPublicFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string probe = folder.path + "/probe";
    ASSERT_EQ(0, ::close(::open(probe.c_str(), O_WRONLY | O_CREAT, 0644)));
    // NobodyCanRead also gives false when the folder cannot be entered or the user cannot be
    // changed. Success on a readable probe makes sure that a later false is due to the file's own
    // mode.
    ASSERT_TRUE(NobodyCanRead(probe)) << "the second user reaches the folder";
    struct Case
    {
        mode_t mode;   // the old file's; 0 for a new file
        bool readableAfter;
    };
    // A private file, a public one, one with the setgid bit, and a new file. The last is expected
    // to be readable, which holds under a umask that leaves others the read bit, such as 022.
    const Case cases[] = {{0600, false}, {0644, true}, {02664, true}, {0, true}};
    for (const Case& c : cases)
    {
        // The mode goes into the name in decimal, so 0600 gives "f384" and 02664 gives "f1460";
        // each case has a file of its own.
        const std::string path = folder.path + "/f" + std::to_string(c.mode);
        if (c.mode)
        {
            ASSERT_EQ(0, ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600)));
            // The mode given to open is cut by the umask and chmod's is not, so the exact bits are
            // set in a second step.
            ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
        }
        CFileReplace replace(path);
        ASSERT_TRUE(replace.Write("secret", 6));
        // Checked between the write and the commit, when the text already lies in the temporary
        // file. Even for an old file of mode 0644 no bit for group or others may be set yet; the
        // wider bits must show only after the commit.
        EXPECT_EQ(ModeOf(replace.TemporaryPath()) & 077, 0u) << std::oct << c.mode;
        EXPECT_FALSE(NobodyCanRead(replace.TemporaryPath())) << std::oct << c.mode;
        ASSERT_TRUE(replace.Commit().Done());
        if (c.mode)
        {
            EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.mode;
        }
        EXPECT_EQ(NobodyCanRead(path), c.readableAfter) << std::oct << c.mode;
    }
}

TEST(FileReplace, AnotherUsersLinkIsFollowedOnlyFromThatUsersOwnClosedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs the superuser";
    // The number of the user commonly called nobody; any user other than the superuser running the
    // test would do.
    const uid_t other = 65534;
    struct Case
    {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    // The test runs as user 0. A link of his own is followed even in a sticky folder open to all.
    // Another user's link is followed only if that user owns the folder too and nobody else may
    // write to it: 0755 passes, while 0775 is refused for its group write bit although the owners
    // match.
    const Case cases[] = {
        {"planted in a sticky folder open to all", 01777, 0, other, false},
        {"swapped in a folder open to all", 0777, 0, other, false},
        {"in its owner's folder that others may write to", 0775, other, other, false},
        {"in its owner's own closed folder", 0755, other, other, true},
        {"the user's own, in a sticky folder", 01777, 0, 0, true},
    };
    const wxString home = qmtest::MakeTempDir(wxT("private"));
    const std::string secret = Narrow(home + wxT("/secret"));
    for (const Case& c : cases)
    {
        // Written anew for each case, because a followed link leaves "document" in it.
        ASSERT_TRUE(qmtest::WriteFile(home + wxT("/secret"), "private"));
        ASSERT_EQ(0, ::chmod(secret.c_str(), 0600));
        const wxString shared = qmtest::MakeTempDir(wxT("shared"));
        const std::string folder = Narrow(shared);
        const std::string link = folder + "/doc.txt";
        ASSERT_EQ(0, ::symlink(secret.c_str(), link.c_str()));
        // lchown changes the link itself; chown would follow it and give away the secret file
        // instead.
        ASSERT_EQ(0, ::lchown(link.c_str(), c.linkOwner, c.linkOwner));
        ASSERT_EQ(0, ::chown(folder.c_str(), c.folderOwner, c.folderOwner));
        // The mode is set last, once the link is in place and the folder has its owner, so that
        // the replacement meets exactly the owner and mode of the case.
        ASSERT_EQ(0, ::chmod(folder.c_str(), c.folderMode));
        const SReplaceOutcome outcome = ReplaceFileContents(link, "document");
        EXPECT_EQ(outcome.Done(), c.followed) << c.what;
        // The file behind the link shows whether the link was really followed, apart from what the
        // outcome says.
        EXPECT_EQ(qmtest::ReadFile(home + wxT("/secret")), c.followed ? "document" : "private") << c.what;
        EXPECT_EQ(Entries(shared), std::vector<wxString>{wxT("doc.txt")}) << c.what;
        struct stat info;
        // The link must still be a link in both cases: a refusal may not replace it with a plain
        // file, and a followed write goes to its target.
        EXPECT_TRUE(::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << c.what;
        if (!c.followed)
        {
            EXPECT_EQ(outcome.result, EReplaceResult::LinkRefused) << c.what;
            EXPECT_NE(outcome.ErrorText().find("link that another user owns"), std::string::npos) << c.what;
        }
    }
}

TEST(FileReplace, ASaveReplacesTheFileSoAnotherHardLinkKeepsTheOldText)
{
    const wxString folder = qmtest::MakeTempDir(wxT("hardlink"));
    const std::string path = Narrow(folder + wxT("/f.txt"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.txt"), "old"));
    ASSERT_EQ(0, ::chmod(path.c_str(), 02640));
    // Both names now share one inode, and with it the mode 02640. The replacement must give f.txt
    // a new inode that carries the same bits, while g.txt stays on the old one with the old text.
    ASSERT_EQ(0, ::link(path.c_str(), Narrow(folder + wxT("/g.txt")).c_str()));
    ASSERT_TRUE(ReplaceFileContents(path, "new").Done());
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/f.txt")), "new");
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/g.txt")), "old");
    EXPECT_EQ(ModeOf(path), 02640u) << "the setgid bit stays";
}

TEST(FileReplace, AFailedWriteLeavesTheOldFileWholeAndGivesTheSystemsError)
{
    const wxString folder = qmtest::MakeTempDir(wxT("full"));
    const wxString file = folder + wxT("/f.xml");
    ASSERT_TRUE(qmtest::WriteFile(file, "old"));

    // A file-size limit below the new contents makes the write itself fail.
    struct rlimit saved;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // limit fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Four bytes against a text of 100. Only the soft limit is lowered, so the process may raise
    // it again afterwards without special rights.
    small.rlim_cur = 4;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    // The outcome is only stored here and checked once the limit is back, since the limit holds
    // for every file the process writes, a redirected test log included.
    const SReplaceOutcome outcome = ReplaceFileContents(Narrow(file), std::string(100, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(outcome.result, EReplaceResult::WriteFailed);
    EXPECT_EQ(outcome.error, EFBIG);
    EXPECT_EQ(qmtest::ReadFile(file), "old");
    EXPECT_EQ(Entries(folder), std::vector<wxString>{wxT("f.xml")});
}

namespace
{
// A file system of a megabyte of its own (tmpfs), filled but for a few
// pages by another file: a full disk. Needs the superuser.
class CFullDisk
{
public:
    CFullDisk() : m_folder(qmtest::MakeTempDir(wxT("disk")))
    {
        // Mounted over the temporary folder, so the same path leads to the small file system.
        // Without the right to mount, the path stays an ordinary folder, and callers must ask
        // Mounted() before they rely on its size.
        m_mounted = ::mount("tmpfs", Narrow(m_folder).c_str(), "tmpfs", 0, "size=1m") == 0;
        // errno is kept at once, before another call can change it.
        m_error = m_mounted ? 0 : errno;
    }
    ~CFullDisk()
    {
        // MNT_DETACH takes the mount out of the tree even if a file on it is still open, where a
        // plain unmount would fail as busy.
        if (m_mounted)
            ::umount2(Narrow(m_folder).c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    // Why it could not be mounted.
    int Error() const { return m_error; }
    const wxString& Folder() const { return m_folder; }

    // Fills what the disk has left but `pages` pages.
    void Fill(int pages)
    {
        const std::string filler = Narrow(m_folder + wxT("/filler"));
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(4096, 'f');
        off_t written = 0;
        // Stops at the first block that fails or goes in only partly; such a part is not counted
        // in `written`.
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            written += static_cast<off_t>(block.size());
        // Cutting the filler gives back its last pages. With pages of 4096 bytes, Fill(4) leaves
        // room for 16,384 bytes. The lower bound of 0 covers a disk that had less than that to
        // begin with.
        EXPECT_EQ(0, ::ftruncate(fd, std::max<off_t>(0, written - pages * 4096)));
        ::close(fd);
    }

private:
    wxString m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// The file-size limit of the process for as long as it lives; the signal
// it sends is ignored meanwhile.
class CFileSizeLimit
{
public:
    // `bytes` may not exceed the hard limit, or setrlimit fails. The signal is ignored before the
    // limit is lowered, so there is no moment in which a write could end the process.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        EXPECT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    }
    // The reverse order: the limit is raised first, and only then does the signal get its former
    // handling back.
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }

private:
    struct rlimit m_saved;
    void (*m_previous)(int);
};
}

// 600,000 bytes of old text and 696,320 of new, where the disk takes only
// part of the difference: in place, the room is asked for before the first
// byte is overwritten, so the old text stays whole and as long as it was.
TEST(FileReplace, InPlaceANewTextTheDiskCannotHoldFailsBeforeTheOldTextIsTouched)
{
    const std::string old(600000, 'o');
    const std::string text(696320, 'n');
    // Declared ahead of the loop so that the file system stays mounted for as long as the case
    // that uses it runs.
    CFullDisk disk;
    const struct
    {
        const char* what;
        wxString folder;
        int error;
    } cases[] = {
        {"a file-size limit", qmtest::MakeTempDir(wxT("limit")), EFBIG},
        {"a full disk", disk.Folder(), ENOSPC},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The limit case needs no special rights and still runs; only the full disk is left out,
        // with the reason printed.
        if (c.error == ENOSPC && !disk.Mounted())
        {
            std::printf("skipped the full disk: a file system of its own cannot be mounted here (%s)\n",
                        std::strerror(disk.Error()));
            continue;
        }
        const wxString file = c.folder + wxT("/doc.txt");
        ASSERT_TRUE(qmtest::WriteFile(file, old));
        SReplaceOutcome outcome;
        {
            // Filled only now that the old text is on the disk. That text takes 147 pages of 4096
            // bytes and the new one needs 170, so 23 more are wanted and about 4 are free.
            if (c.error == ENOSPC)
                disk.Fill(4);
            // 640 * 1024 is 655,360 bytes, which lies between the old length of 600,000 and the
            // new one of 696,320: the old file is within the limit and the new text is not.
            const CFileSizeLimit limit(c.error == EFBIG ? 640 * 1024 : RLIM_INFINITY);
            CFileReplace replace(Narrow(file), EReplaceMode::InPlace);
            // After the refused reservation the write must fail too, and the commit must still
            // give the first error. A write that went ahead would overwrite the start of the old
            // text.
            EXPECT_FALSE(replace.Reserve(text.size()));
            EXPECT_FALSE(replace.Write(text.data(), text.size()));
            outcome = replace.Commit();
        }
        EXPECT_EQ(outcome.result, EReplaceResult::WriteFailed);
        EXPECT_EQ(outcome.error, c.error) << outcome.ErrorText();
        EXPECT_FALSE(outcome.partlyWritten);
        // Compared inside EXPECT_TRUE so that a failure does not print two texts of 600,000 bytes.
        EXPECT_TRUE(qmtest::ReadFile(file) == old) << "the old text is whole and as long as it was";
    }
}

// Once there is room, the text goes in whatever its length beside the old.
TEST(FileReplace, InPlaceAReservedTextIsWrittenAndCutToItsLength)
{
    const wxString file = qmtest::MakeTempDir(wxT("reserved")) + wxT("/doc.txt");
    // Measured against an old text of 100,000 bytes: 70,000 and 5 must cut the file, 0 must leave
    // it empty, and 300,000 must make it longer.
    for (const std::size_t length : {std::size_t{70000}, std::size_t{5}, std::size_t{0}, std::size_t{300000}})
    {
        // The old text is put back in each round; otherwise the lengths would be tried against the
        // result of the round before.
        ASSERT_TRUE(qmtest::WriteFile(file, std::string(100000, 'o')));
        const std::string text(length, 'n');
        CFileReplace replace(Narrow(file), EReplaceMode::InPlace);
        EXPECT_TRUE(replace.Reserve(text.size()));
        EXPECT_TRUE(replace.Write(text.data(), text.size()));
        const SReplaceOutcome outcome = replace.Commit();
        EXPECT_TRUE(outcome.Done()) << outcome.ErrorText();
        EXPECT_TRUE(qmtest::ReadFile(file) == text) << length;
    }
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
    // The path to follow is f.xml to g.xml to real.xml in the other folder. "g.xml" has to be
    // resolved against the folder of the link that holds it, not against the working directory.
    ASSERT_EQ(0, ::symlink(real.c_str(), second.c_str()));
    ASSERT_EQ(0, ::symlink("g.xml", first.c_str()));

    ASSERT_TRUE(ReplaceFileContents(first, "new").Done());
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were intact.
    ASSERT_EQ(0, ::lstat(first.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(0, ::lstat(second.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(qmtest::ReadFile(elsewhere + wxT("/real.xml")), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
    // The new text lands in the folder of the real file, so that is where a forgotten temporary
    // file would be seen.
    EXPECT_EQ(Entries(elsewhere), std::vector<wxString>{wxT("real.xml")});

    // Odd bits survive as well; a new file gets the usual ones under the umask.
    ASSERT_EQ(0, ::chmod(real.c_str(), 0751));
    ASSERT_TRUE(ReplaceFileContents(real, "again").Done());
    EXPECT_EQ(ModeOf(real), 0751u);
    // The umask can be read only by setting another, so the old one is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string fresh = Narrow(folder + wxT("/fresh.xml"));
    ASSERT_TRUE(ReplaceFileContents(fresh, "x").Done());
    // Under a umask of 022 this is 0644.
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
    // Owner and group 1 differ from the superuser's own, so they cannot appear on the new file
    // merely because of who created it.
    if (owner == 0)
        owner = 1, group = 1;
    else
    {
        gid_t groups[64];
        // With more than 64 groups getgroups gives -1; the loop then does not run, the group stays
        // the user's own and the test is skipped.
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
    // The name now leads to the new file, so these are attributes that were carried over to it.
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(owner, info.st_uid);
    EXPECT_EQ(group, info.st_gid);
    EXPECT_EQ(0664u, info.st_mode & 07777);
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/f.xml")), "new");
}

// A new file written where a file of the user's was moved aside takes that
// file's attributes as a replacement of it would, whatever the umask; a file
// standing at the name keeps its own.
TEST(FileReplace, ANewFileFollowingOneMovedAsideTakesItsOwnerGroupAndPermissionBits)
{
    const wxString folder = qmtest::MakeTempDir(wxT("follows"));
    const std::string aside = Narrow(folder + wxT("/f.xml.bak"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.xml.bak"), "damaged"));
    // Only the superuser may give a file away.
    const uid_t owner = ::geteuid() == 0 ? 1 : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? 1 : ::getegid();
    ASSERT_EQ(0, ::chown(aside.c_str(), owner, group));
    const struct
    {
        mode_t movedAside;
        bool standing;   // a file of mode 0640 stands at the name already
        // 0400 shows that a file which ends up without a write bit can still be filled first. In
        // the last case the standing file's 0640 must win over the 0600 of the one moved aside.
        mode_t after;
    } cases[] = {{0600, false, 0600}, {0664, false, 0664}, {0400, false, 0400}, {0600, true, 0640}};
    // A fixed umask makes 0664 a real test: bits that passed through 022 would come out as 0644.
    const mode_t mask = ::umask(022);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.movedAside) + (c.standing ? " standing" : ""));
        const std::string path = Narrow(folder + wxT("/f.xml"));
        ::unlink(path.c_str());
        // The name was cleared above, so without a standing file the replacement starts from an
        // empty name and uses the attributes it is given.
        if (c.standing)
        {
            ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.xml"), "there"));
            ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
        }
        ASSERT_EQ(0, ::chmod(aside.c_str(), c.movedAside));
        struct stat movedAside;
        ASSERT_EQ(0, ::stat(aside.c_str(), &movedAside));
        CFileReplace replace(path);
        // Given after construction and before the text, from a stat of the file moved aside rather
        // than from its name.
        replace.NewFileTakesAttributesOf(movedAside);
        ASSERT_TRUE(replace.Write("new", 3));
        ASSERT_TRUE(replace.Commit().Done());
        struct stat info;
        ASSERT_EQ(0, ::stat(path.c_str(), &info));
        EXPECT_EQ(c.after, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
        // The standing file was created by the test's own user, so that user is expected instead
        // of the one the file moved aside was given to.
        EXPECT_EQ(c.standing ? ::geteuid() : owner, info.st_uid);
        EXPECT_EQ(c.standing ? ::getegid() : group, info.st_gid);
        EXPECT_EQ("new", qmtest::ReadFile(folder + wxT("/f.xml")));
    }
    ::umask(mask);
}

// Between the start of a replacement and its commit another file may take
// the name (in a folder open to all, another user's): it is not replaced,
// nor does the new text take its attributes, in either mode.
TEST(FileReplace, ANameThatHoldsAnotherFileByTheCommitIsNotReplaced)
{
    const struct
    {
        const char* name;
        EReplaceMode mode;
        bool chmodOnly;   // the same file given other bits: still the file
    } cases[] = {
        {"replaced", EReplaceMode::Atomic, false},
        {"replaced in place", EReplaceMode::InPlace, false},
        {"its bits changed", EReplaceMode::Atomic, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString folder = qmtest::MakeTempDir(wxT("swapped"));
        const std::string path = Narrow(folder + wxT("/f.txt"));
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.txt"), "old"));
        ASSERT_EQ(0, ::chmod(path.c_str(), 0600));
        // The replacement begins here, while the old file with mode 0600 still holds the name;
        // what happens to the name from now on is the subject of the test.
        CFileReplace replace(path, c.mode);
        ASSERT_TRUE(replace.Write("secret", 6));
        if (c.chmodOnly)
            ASSERT_EQ(0, ::chmod(path.c_str(), 0666));
        else
        {
            ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/other"), "another file"));
            ASSERT_EQ(0, ::chmod(Narrow(folder + wxT("/other")).c_str(), 0666));
            // The rename puts another inode behind the same name in one step, so a check by name
            // alone would notice nothing. Its mode 0666 differs from 0600, which shows whether
            // attributes were mixed.
            ASSERT_EQ(0, ::rename(Narrow(folder + wxT("/other")).c_str(), path.c_str()));
        }
        const SReplaceOutcome outcome = replace.Commit();
        if (c.chmodOnly)
        {
            EXPECT_TRUE(outcome.Done());
            EXPECT_EQ("secret", qmtest::ReadFile(folder + wxT("/f.txt")));
            // A change of bits leaves the inode the same, so the commit goes on, but the 0666 set
            // in between is not taken over.
            EXPECT_EQ(0600u, ModeOf(path)) << "the bits the file had when the replacement began";
        }
        else
        {
            EXPECT_EQ(EReplaceResult::Replaced, outcome.result);
            EXPECT_EQ("the file was replaced while it was saved", outcome.ErrorText());
            EXPECT_EQ("another file", qmtest::ReadFile(folder + wxT("/f.txt")));
            EXPECT_EQ(0666u, ModeOf(path));
        }
        EXPECT_EQ(std::vector<wxString>{wxT("f.txt")}, Entries(folder)) << "no temporary file";
    }
}

// The owner of the text is asked once, just before the step after which the
// file no longer holds what another program wrote: before the rename, or
// in place before the file is first touched. A "no" leaves the file and no
// temporary file; a file put in the name while the owner was asked is not
// replaced.
TEST(FileReplace, TheOwnerIsAskedOnceBeforeTheFinalStepAndItsNoKeepsTheFile)
{
    const struct
    {
        const char* name;
        EReplaceMode mode;
        bool answer;
        // The callback itself puts another file at the name, so an identity check made only before
        // the question would come too early.
        bool swapWhileAsked;
        EReplaceResult result;
        const char* left;
    } cases[] = {
        {"kept", EReplaceMode::Atomic, false, false, EReplaceResult::Kept, "old"},
        {"replaced", EReplaceMode::Atomic, true, false, EReplaceResult::Done, "new"},
        {"another file put there while asked", EReplaceMode::Atomic, true, true, EReplaceResult::Replaced,
         "another file"},
        {"kept, in place", EReplaceMode::InPlace, false, false, EReplaceResult::Kept, "old"},
        {"written, in place", EReplaceMode::InPlace, true, false, EReplaceResult::Done, "new"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString folder = qmtest::MakeTempDir(wxT("asked"));
        const std::string path = Narrow(folder + wxT("/f.txt"));
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.txt"), "old"));
        int asked = 0;
        // Declared after the counter and the paths that the callback holds by reference, so these
        // outlive it.
        CFileReplace replace(path, c.mode);
        replace.AskBeforeReplacing([&] {
            ++asked;
            // Reading the file at the time of the question shows that neither mode has changed it
            // yet.
            EXPECT_EQ("old", qmtest::ReadFile(folder + wxT("/f.txt"))) << "asked before the file is touched";
            if (c.swapWhileAsked)
            {
                EXPECT_TRUE(qmtest::WriteFile(folder + wxT("/other"), "another file"));
                EXPECT_EQ(0, ::rename(Narrow(folder + wxT("/other")).c_str(), path.c_str()));
            }
            return c.answer;
        });
        // In place, the question may come as early as the reservation, as this is the first step
        // that can touch the file. A "no" may therefore make Reserve fail, and success is required
        // only where the answer is yes.
        ASSERT_TRUE(replace.Reserve(3) || !c.answer);
        // The results are not checked, because a "no" may refuse these writes as well. Two pieces
        // show that the question is not put again for each write: the counter must be 1 after the
        // commit.
        replace.Write("n", 1);
        replace.Write("ew", 2);
        const SReplaceOutcome outcome = replace.Commit();
        EXPECT_EQ(1, asked);
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_FALSE(outcome.partlyWritten);
        if (c.result == EReplaceResult::Kept)
        {
            EXPECT_EQ("the file changed on disk while it was saved", outcome.ErrorText());
        }
        // Each case names the text that must be left: the old one after a "no", the new one after
        // a "yes", and the other file's text if it took the name meanwhile.
        EXPECT_EQ(c.left, qmtest::ReadFile(folder + wxT("/f.txt")));
        EXPECT_EQ(std::vector<wxString>{wxT("f.txt")}, Entries(folder)) << "no temporary file";
    }
}

// A replacement that is done knows the version it put in place: the stamp
// of the file it wrote and the digest of the bytes written, in pieces or
// not, in one step or in place, through a link too. Another program's
// write after it is another version.
TEST(FileReplace, TheVersionPutInPlaceIsTheFileWrittenAndItsBytes)
{
    const struct
    {
        const char* name;
        EReplaceMode mode;
        bool linked;
    } cases[] = {
        {"in one step", EReplaceMode::Atomic, false},
        {"in place", EReplaceMode::InPlace, false},
        {"through a link", EReplaceMode::Atomic, true},
    };
    const std::string text = "int first;\nint second;\n";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString folder = qmtest::MakeTempDir(wxT("written"));
        const std::string file = Narrow(folder + wxT("/f.c"));
        const std::string link = Narrow(folder + wxT("/link.c"));
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.c"), "old text, of another length\n"));
        ASSERT_EQ(0, ::symlink("f.c", link.c_str()));
        // Through the link the name given and the file written differ; the stamp is still compared
        // with that of the real file further down.
        CFileReplace replace(c.linked ? link : file, c.mode);
        EXPECT_FALSE(replace.Written().stamp.valid) << "nothing is in place yet";
        ASSERT_TRUE(replace.Reserve(text.size()));
        // The 23 bytes go in as 5 and 18, while the digest they are compared with is made from the
        // whole text at once.
        ASSERT_TRUE(replace.Write(text.data(), 5));
        ASSERT_TRUE(replace.Write(text.data() + 5, text.size() - 5));
        ASSERT_TRUE(replace.Commit().Done());
        const SKnownVersion written = replace.Written();
        CByteDigest digest;
        digest.Add(text.data(), text.size());
        EXPECT_TRUE(written.stamp == SFileStamp::Of(file)) << "the stamp of the file in place";
        EXPECT_EQ(digest.Value(), written.digest);
        EXPECT_EQ(static_cast<long long>(text.size()), written.stamp.size);
        // Eight bytes are appended, so the size goes from 23 to 31 and the two versions differ
        // even if the clock is too coarse to tell the writes apart.
        std::FILE* out = std::fopen(file.c_str(), "ab");
        ASSERT_NE(nullptr, out);
        std::fputs("outside\n", out);
        std::fclose(out);
        CFileVersion version;
        version.Take(written);
        EXPECT_EQ(CFileVersion::EVerdict::Changed, version.Compare(file, SFileStamp::Of(file)))
            << "a write after the replacement is another version";
    }
}

// Room reserved for a text that came out shorter is no part of the file.
TEST(FileReplace, ACommittedFileEndsWhereItsTextEndsWhateverWasReserved)
{
    const wxString folder = qmtest::MakeTempDir(wxT("reserved"));
    const std::string path = Narrow(folder + wxT("/f.txt"));
    CFileReplace replace(path);
    // Room for 1,048,576 bytes against 5 written: if the file kept its reserved length, the
    // comparison would find a long tail after "short".
    ASSERT_TRUE(replace.Reserve(1024 * 1024));
    ASSERT_TRUE(replace.Write("short", 5));
    ASSERT_TRUE(replace.Commit().Done());
    EXPECT_EQ("short", qmtest::ReadFile(folder + wxT("/f.txt")));
}

// A process may write no file beyond its size limit: a longer text fails
// when it is reserved, before anything is written, on any file system.
TEST(FileReplace, ATextBeyondTheFileSizeLimitFailsWhenItIsReserved)
{
    const wxString folder = qmtest::MakeTempDir(wxT("limit"));
    const std::string path = Narrow(folder + wxT("/f.txt"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/f.txt"), std::string(300000, 'o')));
    // The limit is set in a child, so the test process keeps its own and needs no restoring.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        // The reservation of 200,000 bytes is beyond the limit of 100,000. The old file has
        // 300,000 bytes already, written by the parent without a limit, so its size gives no hint
        // of the refusal.
        const struct rlimit limit = {100000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int failures = 0;
        for (const EReplaceMode mode : {EReplaceMode::Atomic, EReplaceMode::InPlace})
        {
            CFileReplace replace(path, mode);
            // Adds 1 for each mode that fails as expected, with EFBIG and the file untouched; the
            // two modes together make 2.
            failures += !replace.Reserve(200000) && replace.Outcome().error == EFBIG &&
                        !replace.Outcome().partlyWritten;
        }
        ::_exit(failures == 2 ? 0 : 1);
    }
    // Failed expectations in a child would not reach the parent's results, so the child answers
    // with its exit status alone. The parent then looks at the file and the folder for itself.
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::string(300000, 'o'), qmtest::ReadFile(folder + wxT("/f.txt")));
    EXPECT_EQ(std::vector<wxString>{wxT("f.txt")}, Entries(folder));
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
    // The accepted form is a dot, the target's name, a dot, the process number, a hyphen, twelve
    // letters of a limited alphabet and ".qmsave". Each refused name breaks one part of it, such
    // as a process number of eleven digits. A long target name appears cut to kMaxStemLength.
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
    // With its full 240 letters, the temporary name would have at least 263: two dots, one digit,
    // a hyphen, twelve letters and the seven of ".qmsave" come on top. The limit is 255, so the
    // name has to be cut.
    const std::string path = Narrow(folder) + "/" + std::string(240, 'n');
    CFileReplace replace(path);
    ASSERT_TRUE(replace.Outcome().Done()) << replace.Outcome().ErrorText();
    const std::string temp = replace.TemporaryPath();
    EXPECT_LE(temp.size() - temp.rfind('/') - 1, 255u);
    // The cut name must still be recognised as belonging to the full target name, or a leftover of
    // it could not be matched to its file.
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
    // Waiting matters: until it has been waited for, an ended child still holds its process number
    // and would look like a running process.
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const std::string gone = std::to_string(child);
    // The test's own number stands for a replacement that is still under way.
    const std::string mine = std::to_string(::getpid());

    struct Case
    {
        const char* what;
        std::string name;
        bool link;
        bool removed;
    };
    // Only the first name has the right form and target, the number of an ended process and a
    // plain file behind it. The link's letters begin with "bb" instead of "ab", so that its name
    // does not collide with the first.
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
    // One ordinary replacement of f.xml has to do the clearing; nothing else is called for it.
    ASSERT_TRUE(ReplaceFileContents(Narrow(folder + wxT("/f.xml")), "new").Done());
    for (const Case& c : cases)
    {
        struct stat info;
        // lstat finds the link itself, whatever it points to.
        const bool present = ::lstat((Narrow(folder) + "/" + c.name).c_str(), &info) == 0;
        EXPECT_EQ(!c.removed, present) << c.what;
    }
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/f.xml")), "new");
}
