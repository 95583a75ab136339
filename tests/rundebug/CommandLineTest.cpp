// Command lines reach the program as words split by the Unix rules, without
// a shell, and the child holds no descriptor of the editor's.
#include <fcntl.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/process.h>

#include "ProcessTestSupport.h"
#include "rundebug/CommandAdapter.h"
#include "rundebug/CompilationManager.h"
#include "base/TestHooks.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
CRecorder* g_recorder = nullptr;

wxEvtHandler* Recorder()
{
    return g_recorder;
}

class CommandLineTest : public ProcessTest
{
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        g_recorder = &m_recorder;
    }
    void TearDown() override
    {
        CCompilationManager::DeleteInstance();
        g_recorder = nullptr;
        ProcessTest::TearDown();
    }

    // The output lines of one command run through the build queue.
    std::vector<std::string> Output(const std::string& command)
    {
        m_recorder.rows.clear();
        m_recorder.ended = 0;
        CCompilationManager::QueryInstance()->Compile(command);
        EXPECT_TRUE(qmtest::PumpUntil([this] { return m_recorder.ended == 1; })) << command;
        std::vector<std::string> lines;
        for (const std::string& row : m_recorder.rows)
            if (row.compare(0, 4, "OUT ") == 0)
                lines.push_back(row.substr(4, row.size() - 6));
        return lines;
    }

    CRecorder m_recorder;
    CScopedTestHook<STestHooks::OutputTarget> m_target{&STestHooks::buildOutputTarget, &Recorder};
};
}

TEST_F(CommandLineTest, WordsAreSplitByUnixRulesAndNothingIsExpanded)
{
    const struct
    {
        const char* arguments;
        std::vector<std::string> received;
    } cases[] = {
        {"plain  words", {"arg:plain", "arg:words"}},
        {"\"double quoted\" 'single quoted'", {"arg:double quoted", "arg:single quoted"}},
        {"back\\ slash \\\"q\\\"", {"arg:back slash", "arg:\"q\""}},
        {"'' x", {"arg:", "arg:x"}},
        {"$HOME ${PATH} * ?.txt ~", {"arg:$HOME", "arg:${PATH}", "arg:*", "arg:?.txt", "arg:~"}},
        {"a ; b | c && d > out 2>&1 < in `id` $(id)",
         {"arg:a", "arg:;", "arg:b", "arg:|", "arg:c", "arg:&&", "arg:d", "arg:>", "arg:out", "arg:2>&1", "arg:<",
          "arg:in", "arg:`id`", "arg:$(id)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.received, Output(Childsim(std::string("args ") + c.arguments))) << c.arguments;
    EXPECT_FALSE(wxFileName::FileExists(wxT("out")));
}

// The plugins' command is bytes: each word reaches the program byte for byte,
// whether the code page can read it or not.
TEST_F(CommandLineTest, EveryByteOfAWordReachesTheProgram)
{
    const struct
    {
        const char* word;
        const char* hex;
    } cases[] = {
        {"plain", "706C61696E"},
        {"\xC3\xA9t\xC3\xA9", "C3A974C3A9"},   // UTF-8
        {"caf\xE9", "636166E9"},                 // Latin-1
        {"a\x80z", "61807A"},                    // a lone continuation byte
        {"'tab\there'", "7461620968657265"},    // a control character, quoted
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::vector<std::string>{std::string("hex:") + c.hex},
                  Output(Childsim(std::string("hexargs ") + c.word)))
            << c.hex;
}

TEST_F(CommandLineTest, AProgramIsFoundOnThePathAndAQuotedPathWorks)
{
    EXPECT_EQ((std::vector<std::string>{"found"}), Output("echo found"));
    EXPECT_EQ((std::vector<std::string>{"arg:x"}), Output("\"" + ChildsimPath() + "\" args x"));
}

TEST_F(CommandLineTest, AChildHoldsOnlyItsStandardDescriptors)
{
    // Descriptors of the editor's own, low and high, without close-on-exec.
    const int low = open("/dev/null", O_RDONLY);
    const int high = fcntl(low, F_DUPFD, 1500);
    ASSERT_GE(high, 1500);
    EXPECT_EQ((std::vector<std::string>{"fds:0,1,2"}), Output(Childsim("fds")));
    close(high);
    close(low);
}
