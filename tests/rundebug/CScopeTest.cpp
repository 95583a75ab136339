// The cross-reference runner with the real tool over a small C tree: the
// plugins get exactly its standard output, only the newest run counts.
#include <cstdio>
#include <wx/filefn.h>

#include "ProcessTestSupport.h"
#include "rundebug/CScopeAdapter.h"
#include "rundebug/CScopeManager.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
class CScopeTest : public ProcessTest
{
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        // The received text outlives a single test. Left over from an earlier one, it would
        // satisfy WaitForParse at once, because that waits for any text at all.
        ResetReceived();
        m_tree = qmtest::MakeTempDir(wxT("ctree"));
        qmtest::WriteFile(m_tree + wxT("/scale.c"),
                          "int scale(int value, int factor)\n{\n    return value * factor;\n}\n");
        qmtest::WriteFile(m_tree + wxT("/main.c"),
                          "int scale(int value, int factor);\n\nint main(void)\n{\n    return scale(2, 3) - 6;\n}\n");
        // Builds the cross-reference file once. The queries below pass -d, which uses that file as
        // it is, so they depend on this step. The cd happens in the shell and leaves the test's
        // own directory alone.
        ASSERT_EQ(0, std::system(("cd '" + qmtest::Narrow(m_tree) + "' && cscope -b -R").c_str()));
    }
    void TearDown() override
    {
        CCScopeManager::DeleteInstance();
        ProcessTest::TearDown();
    }

    // What the tool prints when run directly in the tree.
    std::string RunDirectly(const std::string& command)
    {
        std::string text;
        FILE* pipe = popen(("cd '" + qmtest::Narrow(m_tree) + "' && " + command).c_str(), "r");
        char buffer[4096];
        size_t got;
        // Appends by byte count rather than as a C string, so the text matches the pipe byte for
        // byte.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
        return text;
    }

    bool WaitForParse()
    {
        // Suits runs that print something. A run without standard output never fires the
        // notification, so a test for that case has to wait for the child to go instead.
        return qmtest::PumpUntil([] { return !Received().empty(); });
    }

    wxString m_tree;
};
}

TEST_F(CScopeTest, ThePluginsGetExactlyWhatTheToolPrints)
{
    const std::string expected = RunDirectly("cscope -d -L -1 scale");
    ASSERT_NE(std::string::npos, expected.find("scale.c scale 1"));
    const wxString editorDirectory = wxGetCwd();
    EXPECT_TRUE(CCScopeManager::QueryInstance()->Execute("cscope -d -L -1 scale", qmtest::Narrow(m_tree)));
    // The tree is the child's working directory. The editor's own must not move, not even while
    // the tool is running.
    EXPECT_EQ(editorDirectory, wxGetCwd());
    ASSERT_TRUE(WaitForParse());
    EXPECT_EQ("parse:" + expected, Received());
}

// File names in the answer are the file system's bytes, whatever the code
// page reads: the plugins get each line byte for byte.
TEST_F(CScopeTest, ThePluginsGetEveryByteOfEveryLine)
{
    const std::string lines = "ascii.c f 1 x\n"
                              "\xC3\xA9t\xC3\xA9.c f 2 x\n"  // UTF-8
                              "caf\xE9.c f 3 x\n"              // Latin-1
                              "a\x80z.c f 4 \xC3\xA9\x80\n"     // a lone continuation byte among UTF-8
                              "tab\tcr\r\n";                  // control characters
    // The bytes go to the child as hexadecimal digits, so the command line stays plain ASCII and
    // no conversion of it can alter them.
    std::string hex;
    for (const char c : lines)
    {
        char digits[3];
        // Two digits and the terminator fill the buffer. The cast matters where char is signed:
        // byte E9 would otherwise widen to FFFFFFE9 and be cut to FF.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        hex += digits;
    }
    ASSERT_TRUE(CCScopeManager::QueryInstance()->Execute(Childsim("hex " + hex), qmtest::Narrow(m_tree)));
    ASSERT_TRUE(WaitForParse());
    EXPECT_EQ("parse:" + lines, Received());
}

TEST_F(CScopeTest, NoMatchAndOnlyErrorsFireNothing)
{
    CCScopeManager* manager = CCScopeManager::QueryInstance();
    ASSERT_TRUE(manager->Execute("cscope -d -L -1 nothing_is_called_this", qmtest::Narrow(m_tree)));
    // The first run has to be gone before the next starts, because a new run abandons one still
    // going and its silence would then prove nothing.
    ASSERT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }));
    ASSERT_TRUE(manager->Execute(Childsim("err only-errors"), qmtest::Narrow(m_tree)));
    ASSERT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }));
    // A notification may still be queued after the child has gone. It has to be delivered before
    // the empty result means anything.
    qmtest::PumpPending();
    EXPECT_EQ("", Received());
}

TEST_F(CScopeTest, ANewRunAbandonsTheOneGoingAndOnlyItsOutputArrives)
{
    const std::string pidFile = qmtest::Narrow(qmtest::MakeTempDir(wxT("slow"))) + "/grandchild.pid";
    CCScopeManager* manager = CCScopeManager::QueryInstance();
    // The first run prints a line, starts a grandchild, and would print another line later.
    // Neither line may reach the plugins.
    ASSERT_TRUE(manager->Execute(Childsim("out slow grandchild " + pidFile + " sleep 300 out late forever"),
                                 qmtest::Narrow(m_tree)));
    // The pid file shows that the grandchild exists, so the second run really interrupts a whole
    // process group.
    const int grandchild = WaitForPidFile(pidFile);
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(manager->Execute("cscope -d -L -1 scale", qmtest::Narrow(m_tree)));
    ASSERT_TRUE(WaitForParse());
    // Equality with a direct run rules out text of the first run before, between or after the
    // lines of the second.
    EXPECT_EQ("parse:" + RunDirectly("cscope -d -L -1 scale"), Received());
    EXPECT_TRUE(qmtest::PumpUntil([grandchild] { return !IsAlive(grandchild); })) << "the first group still runs";
}

TEST_F(CScopeTest, AToolThatCannotStartIsRefusedAndTheDirectoryStays)
{
    const wxString editorDirectory = wxGetCwd();
    CCScopeManager* manager = CCScopeManager::QueryInstance();
    // Refused for three reasons in turn: a missing directory, a tool that is not found, and an
    // empty command. Each is reported by the return value, with no child left behind.
    EXPECT_FALSE(manager->Execute("cscope -d -L -1 scale", "/nonexistent/folder"));
    EXPECT_FALSE(manager->Execute("quillmere-no-such-tool", qmtest::Narrow(m_tree)));
    EXPECT_FALSE(manager->Execute("", qmtest::Narrow(m_tree)));
    EXPECT_EQ(editorDirectory, wxGetCwd());
    EXPECT_TRUE(ChildProcesses().empty());
}

TEST_F(CScopeTest, OutputBeyondTheBoundIsCutAfterAWholeLineAndSaidSo)
{
    // 1000-character lines, past the bound by a few megabytes.
    const size_t lines = CCScopeAdapter::kMaxOutputChars / 1000 + 4000;
    // 999 letters and the line feed make exactly 1000 characters, which keeps the arithmetic below
    // in whole lines.
    const std::string line = std::string(999, 'y') + "\n";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CCScopeManager::QueryInstance()->Execute(Childsim("flood " + std::to_string(lines) + " 1000"),
                                                         qmtest::Narrow(m_tree)));
    // The result is held until the captured log has been fetched. Asserting first would leave the
    // capture switched on when the wait fails.
    const bool parsed = WaitForParse();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(parsed);
    const std::string received = Received();
    // With a bound of 16777216 the division gives 16777 whole lines. The 216 characters left over
    // would be part of a line and are dropped, so 6 characters of "parse:" and 16777000 of output
    // are received.
    const size_t kept = CCScopeAdapter::kMaxOutputChars / 1000;
    ASSERT_EQ(received.size(), 6 + kept * line.size());
    // Compares the tail in place and checks a number, so a failure does not print millions of
    // characters.
    EXPECT_EQ(received.compare(received.size() - line.size(), line.size(), line), 0);
    EXPECT_NE(log.find("passed 16777216 characters"), std::string::npos) << log;
}
