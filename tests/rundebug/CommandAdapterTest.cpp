// One command run for an output view: the events it sends, in order, for
// the ways a child writes, ends, is stopped or cannot start.
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/timer.h>

#include "ProcessTestSupport.h"
#include "rundebug/CommandAdapter.h"
#include "rundebug/ProcessExecuter.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
// Owns one adapter the way the managers do.
class CAdapterRun
{
public:
    CAdapterRun(wxEvtHandler* target, const std::string& command, const wxString& directory = wxString())
        : m_adapter(new CCommandAdapter(target, wxString(command.c_str(), wxConvLocal), directory))
    {
    }
    ~CAdapterRun()
    {
        // A child may still be running here. Its end must not reach this object once it is gone,
        // so the handler is removed before the adapter is deleted. After a normal end m_adapter is
        // null and nothing is left to do.
        if (m_adapter && m_adapter->GetProcess())
            m_adapter->GetProcess()->Unbind(wxEVT_END_PROCESS, &CAdapterRun::OnEnd, this);
        delete m_adapter;
    }

    void Execute(bool redirect = true)
    {
        m_adapter->Execute(true, redirect);
        // The process exists only after a successful Execute, so the end handler is bound
        // afterwards. A failed start leaves no process and no end event will come, so the run
        // counts as done at once.
        if (m_adapter->GetProcess())
            m_adapter->GetProcess()->Bind(wxEVT_END_PROCESS, &CAdapterRun::OnEnd, this);
        else
            m_done = true;
    }
    bool WaitForEnd() { return qmtest::PumpUntil([this] { return m_done; }); }
    bool Done() const { return m_done; }
    CCommandAdapter* Adapter() { return m_adapter; }

private:
    // Runs once, when the child has ended. The handler is removed while the adapter can still hand
    // out its process, then the adapter handles the end and is deleted. Setting the pointer to
    // null keeps the destructor from deleting it again, and m_done comes last so that a waiter
    // sees the finished state.
    void OnEnd(wxProcessEvent& event)
    {
        m_adapter->GetProcess()->Unbind(wxEVT_END_PROCESS, &CAdapterRun::OnEnd, this);
        m_adapter->ProcessEnd(event);
        m_adapter->Terminate();
        delete m_adapter;
        m_adapter = nullptr;
        m_done = true;
    }

    // Owned. Null once the end has been handled, so Adapter() must not be dereferenced after a
    // successful wait for a started child.
    CCommandAdapter* m_adapter;
    bool m_done = false;
};

std::vector<std::string> RunToEnd(const std::string& actions, bool redirect = true)
{
    // Declared before the run and so destroyed after it: the adapter's target outlives the
    // adapter.
    CRecorder recorder;
    CAdapterRun run(&recorder, Childsim(actions));
    run.Execute(redirect);
    EXPECT_TRUE(run.WaitForEnd()) << actions;
    return recorder.rows;
}

struct SOutputCase
{
    // The words are handed to the helper program, which carries them out from left to right.
    const char* actions;
    std::vector<std::string> rows;  // after STARTED
};

class CommandAdapterTest : public ProcessTest
{
};
}

TEST_F(CommandAdapterTest, EachLineOfEachStreamIsOneEventWhateverWayItArrives)
{
    // In the last but one case EF BB BF is dropped, 41 is A, and C3 A9 is already UTF-8. The lone
    // E9 of the next line is not valid UTF-8, so it is read as Latin-1 and recorded as the same
    // two bytes, C3 A9.
    const SOutputCase cases[] = {
        {"out one err two", {"OUT one\\n", "ERR two\\n", "ENDED Program exited with return code: 0\\n"}},
        // A line finished on a later poll is still one line.
        {"part-out abc sleep 60 part-out def sleep 60 out ghi", {"OUT abcdefghi\\n", "ENDED Program exited with return code: 0\\n"}},
        {"part-err e1 sleep 60 err e2", {"ERR e1e2\\n", "ENDED Program exited with return code: 0\\n"}},
        // The last line without its line feed gets one.
        {"out first part-out tail", {"OUT first\\n", "OUT tail\\n", "ENDED Program exited with return code: 0\\n"}},
        // Empty lines send nothing.
        {"hex 0a0a out x hex 0a", {"OUT x\\n", "ENDED Program exited with return code: 0\\n"}},
        {"crlf dos", {"OUT dos\\r\\n", "ENDED Program exited with return code: 0\\n"}},
        // UTF-8, a byte-order mark dropped, Latin-1 where the bytes are not UTF-8.
        {"hex efbbbf41c3a90a hex e90a", {"OUT A\xC3\xA9\\n", "OUT \xC3\xA9\\n", "ENDED Program exited with return code: 0\\n"}},
        {"exit 7", {"ENDED Program exited with return code: 7\\n"}},
    };
    for (const SOutputCase& c : cases)
    {
        const std::vector<std::string> rows = RunToEnd(c.actions);
        std::vector<std::string> expected = {"STARTED"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(expected, rows) << c.actions << "\n" << Rows(rows);
    }
}

TEST_F(CommandAdapterTest, StartTextNamesTheDirectoryAndCommandAndEveryEventComesFromTheAdapter)
{
    CRecorder recorder;
    const wxString directory = qmtest::MakeTempDir(wxT("started"));
    // The child reports the directory it finds itself in, so the test covers where it really ran
    // as well as what the start text claims.
    const std::string command = Childsim("cwd");
    CAdapterRun run(&recorder, command, directory);
    // Taken before the run because the adapter is deleted at its end. The pointer is compared with
    // the senders and never dereferenced.
    const CCommandAdapter* adapter = run.Adapter();
    run.Execute();
    ASSERT_TRUE(run.WaitForEnd());
    ASSERT_EQ(1u, recorder.started.size());
    EXPECT_EQ(wxT("Current working directory: ") + directory + wxT("\nRunning program: ") +
                  wxString(command.c_str(), wxConvLocal) + wxT("\n"),
              recorder.started[0]);
    EXPECT_EQ("OUT cwd:" + qmtest::Narrow(directory) + "\\n", recorder.rows.at(1));
    for (const wxObject* sender : recorder.senders)
        EXPECT_EQ(adapter, sender);
}

TEST_F(CommandAdapterTest, StandardOutputLinesOfOnePollComeBeforeItsErrorLines)
{
    // The child writes its error line first, so the order asked for below cannot come from the
    // order of writing. Staying alive keeps its end out of the picture.
    CProcessExecuter* process = new CProcessExecuter(wxNewId(), Childsim("err e out o forever"), true);
    ASSERT_NE(0, process->Start(true));
    // Both streams must hold data before the single read, otherwise one poll might return just one
    // of them.
    ASSERT_TRUE(qmtest::PumpUntil([process] { return process->IsInputAvailable() && process->IsErrorAvailable(); }));
    wxString out;
    wxString err;
    EXPECT_TRUE(process->HasInput(out, err));
    EXPECT_EQ(wxT("o\n"), out);
    EXPECT_EQ(wxT("e\n"), err);
    process->Abandon();

    CRecorder recorder;
    // Never executed: printing needs a target but no process, so the order of the two texts can be
    // checked without a child.
    CCommandAdapter adapter(&recorder, wxT("unused"));
    adapter.DoPrintOutput(wxT("o1\no2\n"), wxT("e1\n"));
    EXPECT_EQ((std::vector<std::string>{"OUT o1\\n", "OUT o2\\n", "ERR e1\\n"}), recorder.rows);
}

TEST_F(CommandAdapterTest, AFloodArrivesLineByLineAndOverlongLinesInPieces)
{
    CRecorder recorder;
    int lines = 0;
    bool allWhole = true;
    // The row is already stored when this handler runs, so rows.back() is the event at hand. Each
    // output row is checked and removed again, which keeps twenty thousand of them from piling up.
    recorder.onEvent = [&](const std::string& kind) {
        if (kind != "OUT")
            return;
        ++lines;
        // The flag only ever goes from true to false, so one broken line anywhere in the flood is
        // remembered to the end.
        allWhole = allWhole && recorder.rows.back() == "OUT " + std::string(99, 'y') + "\\n";
        recorder.rows.pop_back();
    };
    CAdapterRun run(&recorder, Childsim("flood 20000 100"));
    run.Execute();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(20000, lines);
    EXPECT_TRUE(allWhole);

    // 1 MiB pieces, the rest as the last one.
    CRecorder pieces;
    std::vector<size_t> sizes;
    pieces.onEvent = [&](const std::string& kind) {
        // Four characters of "OUT " and two of the escaped line feed are taken off: a row of
        // 1048582 characters holds a piece of 1048576.
        if (kind == "OUT")
            sizes.push_back(pieces.rows.back().size() - 6);  // "OUT " and the escaped line feed
    };
    CAdapterRun longLine(&pieces, Childsim("line 2500000"));
    longLine.Execute();
    ASSERT_TRUE(longLine.WaitForEnd());
    // Two full pieces make 2097152 characters, which leaves 402848 for the last.
    EXPECT_EQ((std::vector<size_t>{1048576, 1048576, 2500000 - 2 * 1048576}), sizes);
}

TEST_F(CommandAdapterTest, WithoutRedirectionOnlyStartAndEndAreSent)
{
    // The text on the error stream appears in no row, while the exit code is still reported, so
    // the end is followed even when the streams are not.
    EXPECT_EQ((std::vector<std::string>{"STARTED", "ENDED Program exited with return code: 3\\n"}),
              RunToEnd("err not-redirected exit 3", false));
}

TEST_F(CommandAdapterTest, AFailedStartSendsStartAnErrorLineAndEndWithMinusOne)
{
    const wxString missingDirectory = qmtest::MakeTempDir(wxT("gone")) + wxT("/missing");
    // The message depends on how the start fails: a path that does not exist, a bare name not on
    // the search path, a file that may not be executed, a blank command, or a missing directory.
    // It names the program without its arguments, so --flag does not appear.
    struct SCase
    {
        std::string command;
        wxString directory;
        std::string error;
    } cases[] = {
        {"/nonexistent/program --flag", wxString(), "ERR Cannot run '/nonexistent/program': No such file or directory\\n"},
        {"quillmere-no-such-program x", wxString(), "ERR Cannot run 'quillmere-no-such-program': not found on the search path\\n"},
        {"/etc/passwd", wxString(), "ERR Cannot run '/etc/passwd': Permission denied\\n"},
        {"", wxString(), "ERR Cannot run '': the command is empty\\n"},
        {"   ", wxString(), "ERR Cannot run '': the command is empty\\n"},
        {Childsim("out x"), missingDirectory,
         "ERR Cannot run '" + ChildsimPath() + "': the working directory '" + qmtest::Narrow(missingDirectory) +
             "' does not exist\\n"},
    };
    for (const SCase& c : cases)
    {
        CRecorder recorder;
        CAdapterRun run(&recorder, c.command, c.directory);
        run.Execute();
        // Checked without pumping any events: all three rows are sent within Execute, and the
        // adapter is left without a process.
        EXPECT_EQ(nullptr, run.Adapter()->GetProcess());
        EXPECT_FALSE(run.Adapter()->IsBusy());
        EXPECT_EQ((std::vector<std::string>{"STARTED", c.error, "ENDED Program exited with return code: -1\\n"}),
                  recorder.rows)
            << c.command;
    }
}

TEST_F(CommandAdapterTest, StopKillsTheGroupAtOnceAndTheUserInterfaceKeepsRunning)
{
    const std::string pidFile = qmtest::Narrow(qmtest::MakeTempDir(wxT("stop"))) + "/grandchild.pid";
    CRecorder recorder;
    // The grandchild is there to tell a group kill from a kill of the direct child alone, which it
    // would survive.
    CAdapterRun run(&recorder, Childsim("out before grandchild " + pidFile + " forever"));
    run.Execute();
    const int grandchild = WaitForPidFile(pidFile);
    ASSERT_GT(grandchild, 0);
    // Waits for STARTED and the line "before", so that the output is in the log ahead of the kill.
    ASSERT_TRUE(qmtest::PumpUntil([&] { return recorder.rows.size() >= 2; }));

    int ticks = 0;
    wxTimer timer;
    // The timer fires only while events are handled, so its ticks show that the event loop is not
    // blocked.
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    timer.Start(10);
    // At once: the stop kills, it does not ask and wait. It returns before
    // the child's end is heard, and the child ends by the kill (-9 below).
    run.Adapter()->Stop();
    EXPECT_FALSE(run.Done()) << "the stop waited for the child's end";
    ASSERT_TRUE(run.WaitForEnd());
    const int ticksAtEnd = ticks;
    // Counts from the end onwards: at least three further ticks are needed, so those from before
    // the stop cannot satisfy the check.
    EXPECT_TRUE(qmtest::PumpUntil([&] { return ticks > ticksAtEnd + 2; })) << "the timer stopped firing";

    EXPECT_EQ((std::vector<std::string>{"STARTED", "OUT before\\n", "ENDED Program exited with return code: -9\\n"}),
              recorder.rows);
    // Polled, because the process may take a moment to disappear after the kill.
    EXPECT_TRUE(qmtest::PumpUntil([grandchild] { return !IsAlive(grandchild); })) << "the grandchild still runs";
}

TEST_F(CommandAdapterTest, AnAdapterDeletedWhileItsChildRunsKillsItAndHearsNothingMore)
{
    const std::string pidFile = qmtest::Narrow(qmtest::MakeTempDir(wxT("abandon"))) + "/grandchild.pid";
    CRecorder recorder;
    // Lives outside the block because the pid is still needed after the run has been destroyed.
    int grandchild = 0;
    {
        // Leaving the block destroys the run with its child still going, which deletes the adapter
        // without any end having been handled.
        CAdapterRun run(&recorder, Childsim("grandchild " + pidFile + " forever"));
        run.Execute();
        grandchild = WaitForPidFile(pidFile);
        ASSERT_GT(grandchild, 0);
    }
    EXPECT_TRUE(qmtest::PumpUntil([grandchild] { return !IsAlive(grandchild); }));
    // Counted once the adapter is gone. The number must stay the same after every child has been
    // collected and pending events delivered, so no late ENDED row may arrive.
    const size_t rows = recorder.rows.size();
    EXPECT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }));
    qmtest::PumpPending();
    EXPECT_EQ(rows, recorder.rows.size());
}
