// What tests ask of the program through its environment stays out of a
// user's way: a listing waits only on a FIFO a test made, reached without a
// link, and not past its bound; the box log is written only into a log a
// program made for it, through no link, to a file of the user's with one
// name, and not past its bound, each box on a line.
#include <algorithm>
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

// What was left in the folder, below it too, under a name that begins with
// a dot: a log made half-way.
std::vector<std::string> LeftHalfMade(const std::string& folder)
{
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind('.', 0) == 0)
            left.push_back(entry.path().string());
    return left;
}

// The box log is a file a program made for it: a missing one is made, the
// user's alone, its first line the mark, and a log made earlier (by the
// same program or another) takes the next box. It takes a box only where
// the file is the user's, with one name, reached without a link, and only
// until it holds its bound. A file the user had (their own lines, an empty
// file, one that holds the mark after their lines) is left byte for byte as
// it was. Where the log takes no box, the box is shown.
TEST(TestsOnly, TheBoxLogIsWrittenOnlyIntoALogMadeForItThroughNoLinkAndNotPastItsBound)
{
    const std::string mark = CTestsOnly::kLogMark;
    const namedfile::CNamedFile file(testsonly::Bytes(qmtest::MakeTempDir(wxT("boxes"))), "boxes.log", mark);
    const std::string made = file.Folder() + "/real/made.log";
    const auto user = [&](const std::string& bytes) {
        return [&file, bytes] {
            EXPECT_TRUE(qmtest::WriteFile(wxString::FromUTF8(file.Path()), bytes));
            return file.Path();
        };
    };
    for (const namedfile::SWay& way : file.Ways({
             {"a missing file", [&] { return made; }, true},
             {"a log at its bound", user(mark + std::string(CTestsOnly::kLogBound - mark.size(), 'x')), false},
             {"a file of the user's", user("export PATH=$PATH\n"), false},
             {"an empty file of the user's", user(""), false},
             {"the mark after the user's lines", user("export PATH=$PATH\n" + mark), false},
             {"the mark without its line end", user(mark.substr(0, mark.size() - 1)), false},
         }))
    {
        SCOPED_TRACE(way.name);
        file.MakeAfresh();
        const std::string named = way.make();
        const std::string before = qmtest::ReadFile(wxString::FromUTF8(file.Path()));
        const CVariable asked(CTestsOnly::kLogBoxes, named);
        EXPECT_EQ(way.isTheFile, CTestsOnly::LogBox("Caption", "text"));
        EXPECT_TRUE(LeftHalfMade(file.Folder()).empty()) << LeftHalfMade(file.Folder()).front();
        if (!way.isTheFile)
        {
            EXPECT_EQ(before, qmtest::ReadFile(wxString::FromUTF8(file.Path()))) << "the file behind it was written";
            EXPECT_FALSE(file.MadeThroughALink());
            continue;
        }
        EXPECT_EQ(mark + "Caption\ttext\n", qmtest::ReadFile(wxString::FromUTF8(named)));
        EXPECT_EQ("Caption\ttext\n", qmtest::BoxesLogged(wxString::FromUTF8(named)));
        struct stat info = {};
        ASSERT_EQ(0, ::stat(named.c_str(), &info));
        if (named == made)
        {
            EXPECT_EQ(0600u, info.st_mode & 0777u) << "the log made is the user's alone";
        }
    }
    EXPECT_FALSE(CTestsOnly::LogBox("Caption", "text")) << "no test asked";
}

// Each box is one line of the log, whatever line ends its caption and text
// hold: a backslash, a line feed and a carriage return are written as two
// characters each, so that a reader takes every line back as it was.
TEST(TestsOnly, EachBoxIsOneLineOfTheLog)
{
    const std::string log = testsonly::Bytes(qmtest::MakeTempDir(wxT("boxes"))) + "/boxes.log";
    const CVariable asked(CTestsOnly::kLogBoxes, log);
    const struct
    {
        const char* caption;
        const char* text;
        const char* line;
    } cases[] = {
        {"Caption", "text", "Caption\ttext"},
        {"Unsaved Changes", "one\ntwo", "Unsaved Changes\tone\\ntwo"},
        {"Caption", "a\\b", "Caption\ta\\\\b"},
        {"Caption", "a\r\nb\rc", "Caption\ta\\r\\nb\\rc"},
        {"Two\nlines", "\\n", "Two\\nlines\t\\\\n"},
        {"Caption", "caf\xC3\xA9", "Caption\tcaf\xC3\xA9"},
    };
    std::string lines;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(CTestsOnly::LogBox(c.caption, c.text));
        lines += std::string(c.line) + "\n";
    }
    EXPECT_EQ(lines, qmtest::BoxesLogged(wxString::FromUTF8(log)));
}

// Programs that start logging into the same missing log at once (a first
// start and a second that hands its file over) each find the log made by
// one of them, with its mark once, and every box of each is logged.
TEST(TestsOnly, BoxesLoggedAtOnceIntoAMissingLogAreAllKept)
{
    const std::string folder = testsonly::Bytes(qmtest::MakeTempDir(wxT("boxes")));
    const int kLoggers = 4;
    const int kBoxes = 25;
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string log = folder + "/boxes" + std::to_string(round) + ".log";
        const CVariable asked(CTestsOnly::kLogBoxes, log);
        std::vector<std::future<int>> loggers;
        for (int logger = 0; logger < kLoggers; ++logger)
            loggers.push_back(std::async(std::launch::async, [logger] {
                int logged = 0;
                for (int box = 0; box < kBoxes; ++box)
                    logged += CTestsOnly::LogBox("Logger " + std::to_string(logger), std::to_string(box)) ? 1 : 0;
                return logged;
            }));
        for (auto& logger : loggers)
            EXPECT_EQ(kBoxes, logger.get()) << "a box was not logged";
        const std::string whole = qmtest::ReadFile(wxString::FromUTF8(log));
        EXPECT_EQ(0u, whole.rfind(CTestsOnly::kLogMark)) << "the mark once, at the start";
        const std::string boxes = qmtest::BoxesLogged(wxString::FromUTF8(log));
        EXPECT_EQ(static_cast<long>(kLoggers * kBoxes), std::count(boxes.begin(), boxes.end(), '\n'));
    }
    EXPECT_TRUE(LeftHalfMade(folder).empty()) << LeftHalfMade(folder).front();
}
