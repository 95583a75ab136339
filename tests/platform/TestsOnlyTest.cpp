// What tests ask of the program through its environment stays out of a
// user's way: a listing waits only on a FIFO a test made, reached without a
// link, and not past its bound; the box log is written only through no
// link, to a file of the user's with one name, and not past its bound.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "NamedFile.h"
#include "platform/TestsOnly.h"
#include "support/TestSupport.h"

namespace testsonly
{
std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}

// Lets a listing that waits on the FIFO go on: a writer comes and goes
// (it can only open the FIFO while the listing has it open to read).
bool ComeAndGo(const std::string& fifo)
{
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0)
        return false;
    ::close(writer);
    return true;
}

// The stall on its own thread, as on a listing's worker.
class CStalled
{
public:
    CStalled(const std::string& fifo, std::chrono::milliseconds bound)
        : m_fifo(fifo), m_done(std::async(std::launch::async, [fifo, bound] { CTestsOnly::Stall(fifo, bound); }))
    {
    }
    ~CStalled()
    {
        while (m_done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            ComeAndGo(m_fifo);
    }
    bool Over() { return m_done.wait_for(std::chrono::seconds(120)) == std::future_status::ready; }
    bool OverNow() { return m_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

private:
    std::string m_fifo;
    std::future<void> m_done;
};

class CVariable
{
public:
    CVariable(const char* name, const std::string& value) : m_name(name) { setenv(name, value.c_str(), 1); }
    ~CVariable() { unsetenv(m_name); }

private:
    const char* m_name;
};
}

using namespace testsonly;

// A FIFO of the user's holds the listing until a writer has come and gone;
// anything else (a link to it, the FIFO in a folder reached through a link,
// a regular file) holds nothing, and a forgotten FIFO holds it only until
// the bound.
TEST(TestsOnly, AListingWaitsOnlyOnAFifoReachedWithoutALinkAndNotPastItsBound)
{
    const std::string folder = testsonly::Bytes(qmtest::MakeTempDir(wxT("stall")));
    const std::string fifo = folder + "/real/stall";
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/real"));
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, symlink(fifo.c_str(), (folder + "/link").c_str()));
    ASSERT_EQ(0, symlink((folder + "/real").c_str(), (folder + "/hd").c_str()));
    ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(folder + "/file"), ""));
    {
        SCOPED_TRACE("the FIFO itself");
        CStalled stalled(fifo, std::chrono::hours(1));
        // A writer opens the FIFO once the listing has it open to read; the
        // listing waits while the writer stays, and goes on once it has gone.
        int writer = -1;
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        }));
        EXPECT_FALSE(stalled.OverNow()) << "the listing did not wait for the writer to go";
        ::close(writer);
        EXPECT_TRUE(stalled.Over());
    }
    for (const char* other : {"/link", "/hd/stall", "/file"})
    {
        SCOPED_TRACE(other);
        CStalled stalled(folder + other, std::chrono::hours(1));
        EXPECT_TRUE(stalled.Over()) << "the listing waited";
    }
    {
        SCOPED_TRACE("a FIFO nobody writes");
        CStalled stalled(fifo, std::chrono::milliseconds(100));
        EXPECT_TRUE(stalled.Over()) << "the listing waited past its bound";
    }
}

// The box log takes a box only where the file is the user's, with one name,
// reached without a link (made the user's alone when missing), and only
// until it holds its bound; otherwise the box is not logged, so it is shown.
TEST(TestsOnly, TheBoxLogIsWrittenThroughNoLinkAndNotPastItsBound)
{
    const namedfile::CNamedFile file(testsonly::Bytes(qmtest::MakeTempDir(wxT("boxes"))), "boxes.log");
    const std::string made = file.Folder() + "/real/made.log";
    for (const namedfile::SWay& way : file.Ways({
             {"a missing file", [&] { return made; }, true},
             {"a log at its bound",
              [&] {
                  EXPECT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file.Path()),
                                                std::string(CTestsOnly::kLogBound, 'x')));
                  return file.Path();
              },
              false},
         }))
    {
        SCOPED_TRACE(way.name);
        file.MakeAfresh();
        const std::string named = way.make();
        const std::string before = qmtest::ReadFile(wxString::FromUTF8(file.Path()));
        const CVariable asked(CTestsOnly::kLogBoxes, named);
        EXPECT_EQ(way.isTheFile, CTestsOnly::LogBox("Caption\ttext"));
        if (!way.isTheFile)
        {
            EXPECT_EQ(before, qmtest::ReadFile(wxString::FromUTF8(file.Path()))) << "the file behind it was written";
            EXPECT_FALSE(file.MadeThroughALink());
            continue;
        }
        EXPECT_EQ("Caption\ttext\n", qmtest::ReadFile(wxString::FromUTF8(named)));
        struct stat info = {};
        ASSERT_EQ(0, ::stat(named.c_str(), &info));
        if (named == made)
        {
            EXPECT_EQ(0600u, info.st_mode & 0777u) << "the log made is the user's alone";
        }
    }
    EXPECT_FALSE(CTestsOnly::LogBox("Caption\ttext")) << "no test asked";
}
