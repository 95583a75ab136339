// A debugger plugin driving the link in the real main frame: its menu starts
// the link, the test agent's answers reach its `process`, the idle step polls,
// the plugin fills the Debug pane, and every command method sends its bytes.
#include <boost/asio.hpp>
#include <cstdlib>
#include <future>
#include <memory>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "support/AppTestSupport.h"
#include "DebugLinkSupport.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "rundebug/DebugPane.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

using namespace linktest;

namespace
{
// Reads the next command on another thread while the UI thread keeps
// handling events (the idle step among them).
Command ReadWhilePumping(CTestAgent& agent)
{
    std::future<Command> next = std::async(std::launch::async, [&agent] { return agent.ReadCommand(); });
    qmtest::PumpUntil([&] { return next.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return next.get();
}

std::string Wire(std::uint32_t word, std::int32_t param1, std::uint32_t param2, const std::string& payload)
{
    return CTestAgent::Header(word, static_cast<std::uint32_t>(param1), param2,
                              static_cast<std::uint32_t>(payload.size())) +
           payload;
}

class DebuggerPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DrainQueues();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The program's link takes any free port in tests.
        setenv(CDebuggingManager::kPortVariable, "0", 1);
        m_frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/debugger"));
        m_manager = CDebuggingManager::QueryInstance();
    }
    void TearDown() override
    {
        m_manager->StopServer();
        apptest::DestroyFrame(m_frame);
        unsetenv(CDebuggingManager::kPortVariable);
        DrainQueues();
    }

    void StartFromTheMenu()
    {
        const int id = m_frame->GetMenuBar()->FindMenuItem(wxT("Debug"), wxT("Start Debugging"));
        ASSERT_NE(wxNOT_FOUND, id);
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(click);
        ASSERT_TRUE(m_manager->IsDebugging()) << m_manager->GetStartFailure();
        ASSERT_NE(0, m_manager->GetListeningPort());
    }

    CMainFrm* m_frame = nullptr;
    CDebuggingManager* m_manager = nullptr;
};
}

TEST_F(DebuggerPluginTest, APluginDebugsThroughTheLinkAndFillsThePane)
{
    StartFromTheMenu();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_manager->GetListeningPort()));
    EXPECT_EQ(1u, agent.ReadCommand().word);
    ASSERT_TRUE(agent.Respond(RR_OK, 0, 0, std::string("a\0b", 3)));
    ASSERT_TRUE(qmtest::PumpUntil([] { return qmtest::LuaList("dbg_log").size() == 1; }));
    EXPECT_EQ("1 0 0 \"a\\000b\"", qmtest::LuaList("dbg_log").at(0));

    // Idle: the agent is polled, one poll at a time.
    EXPECT_EQ(21u, ReadWhilePumping(agent).word);
    ASSERT_TRUE(agent.Respond(RR_OK, 0, 0, "fill"));
    ASSERT_TRUE(qmtest::PumpUntil([] { return qmtest::LuaList("dbg_log").size() == 2; }));
    EXPECT_EQ(21u, ReadWhilePumping(agent).word) << "polled again once the answer was handed on";
    int idleRounds = 0;
    qmtest::PumpUntil([&] { return g_cq.Has() && ++idleRounds > 20; });
    ASSERT_TRUE(g_cq.Has());
    g_cq.Get().Destroy();
    EXPECT_FALSE(g_cq.Has()) << "never two polls queued";

    EXPECT_EQ(2, CGlobalWindows::GetBreakpointView()->GetList()->GetItemCount());
    EXPECT_EQ(2, CGlobalWindows::GetCallStackView()->GetList()->GetItemCount());
    EXPECT_EQ(2, CGlobalWindows::GetVariableView()->GetList()->GetItemCount());
    EXPECT_EQ(1, CGlobalWindows::GetThreadView()->GetList()->GetItemCount());
    EXPECT_EQ(wxT("stopped at main.lua:12\n"), CGlobalWindows::GetDebugRunLogView()->GetText());

    // A screenshot of the filled pane, shown under the frame.
    CGlobalWindows::ShowDebugPane(true);
    CGlobalWindows::SelectBreakpointView();
    m_frame->Raise();
    CDebugPane* pane = CGlobalWindows::GetDebugPane();
    qmtest::PumpUntil([&] { return pane->IsShownOnScreen(); });
    for (int i = 0; i < 5; ++i)
        qmtest::PumpPending();
    m_frame->Update();
    const wxRect rect = pane->GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    EXPECT_TRUE(shot.SaveFile(wxString(QM_TEST_ARTEFACTS) + wxT("/debug-pane.png"), wxBITMAP_TYPE_PNG));

    // The debugged program ends while debugging: the runner tells the plugin.
    EXPECT_EQ("", qmtest::RunLua("Quillmere.CRunningManager.QueryInstance():Run('/bin/true')"));
    ASSERT_TRUE(qmtest::PumpUntil([] { return qmtest::LuaList("dbg_log").size() == 3; }));
    EXPECT_EQ("4 0 0 \"\"", qmtest::LuaList("dbg_log").at(2));

    EXPECT_EQ("", qmtest::RunLua("Quillmere.CDebuggingManager.QueryInstance():StopServer()"));
    EXPECT_FALSE(m_manager->IsDebugging());
    EXPECT_TRUE(agent.WaitClosed());
}

// Another program (or another user) holding the link's fixed port: the user
// who starts debugging reads why nothing happens where the debugging shows.
// The port may be held already by someone else; it is held either way.
TEST_F(DebuggerPluginTest, AHeldPortIsExplainedInTheDebugAndRunLog)
{
    unsetenv(CDebuggingManager::kPortVariable);
    CDebuggingManager::DeleteInstance();
    m_manager = CDebuggingManager::QueryInstance();
    boost::asio::io_service service;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> holder;
    try
    {
        holder = std::make_unique<boost::asio::ip::tcp::acceptor>(
            service, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(),
                                                    CDebuggingManager::kDefaultPort));
    }
    catch (const boost::system::system_error&)
    {
        // Held by another program already.
    }
    const int id = m_frame->GetMenuBar()->FindMenuItem(wxT("Debug"), wxT("Start Debugging"));
    ASSERT_NE(wxNOT_FOUND, id);
    wxCommandEvent click(wxEVT_MENU, id);
    click.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(click);
    EXPECT_FALSE(m_manager->IsDebugging());
    const wxString log = CGlobalWindows::GetDebugRunLogView()->GetText();
    EXPECT_TRUE(log.Contains(wxT("The debugger link cannot listen on 127.0.0.1 port 20838: "))) << log;
    EXPECT_TRUE(log.Contains(wxString::FromUTF8(m_manager->GetStartFailure().c_str()))) << log;
}

TEST_F(DebuggerPluginTest, AConnectedAgentIsPolledSteadilyWithNoInput)
{
    StartFromTheMenu();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_manager->GetListeningPort()));
    ASSERT_TRUE(agent.Greet());
    // The program's own main loop runs with no input at all. A frame just
    // shown goes idle a few times on its own, so the agent wants polls to go
    // on well past that: for two seconds after the first one. A poll late
    // beyond the agent's read limit ends the loop as well.
    wxGUIEventLoop loop;
    std::future<bool> polled = std::async(std::launch::async, [&agent, &loop] {
        const auto span = std::chrono::seconds(2);
        std::chrono::steady_clock::time_point first;
        bool spanned = false;
        while (!spanned)
        {
            const Command command = agent.ReadCommand();
            if (!command.ok)
                break;
            if (command.word == CW_POLL)
            {
                const auto now = std::chrono::steady_clock::now();
                if (first == std::chrono::steady_clock::time_point())
                    first = now;
                spanned = now - first >= span;
            }
            if (!agent.Respond(RR_OK))
                break;
        }
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
        return spanned;
    });
    loop.Run();
    EXPECT_TRUE(polled.get()) << "polls stopped while the program was quiet";
}

TEST_F(DebuggerPluginTest, EachCommandMethodSendsItsExactBytes)
{
    m_manager->Start();
    ASSERT_TRUE(m_manager->IsDebugging());
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_manager->GetListeningPort()));
    ASSERT_TRUE(agent.Greet());
    struct Row
    {
        const char* call;
        std::string bytes;
    };
    const Row rows[] = {
        {"AddBreakpoint('hello', 12)", Wire(2, 12, 0, "hello")},
        {"DisableBreakpoint('a.lua', 3)", Wire(3, 3, 0, "a.lua")},
        {"DisableAllBreakpoints()", Wire(4, 0, 0, "")},
        {"ClearAllBreakpoints()", Wire(5, 0, 0, "")},
        {"RemoveBreakpoint('b\\0c', -9)", Wire(6, -9, 0, std::string("b\0c", 3))},
        {"StepOver()", Wire(7, 0, 0, "")},
        {"StepInto()", Wire(8, 0, 0, "")},
        {"StepOut()", Wire(9, 0, 0, "")},
        {"WatchLocal()", Wire(10, 0, 0, "")},
        {"WatchGlobal()", Wire(11, 0, 0, "")},
        {"SetLocal('x', '42')", Wire(12, 1, 2, std::string("x\0" "42\0", 5))},
        {"SetGlobal('name', '')", Wire(13, 4, 0, std::string("name\0\0", 6))},
        {"CallStack()", Wire(14, 0, 0, "")},
        {"Stop()", Wire(15, 0, 0, "")},
        {"SuspendThread(7)", Wire(16, 7, 0, "")},
        {"ResumeThread(-1)", Wire(17, -1, 0, "")},
        {"ListThreads()", Wire(18, 0, 0, "")},
        {"Execute('')", Wire(19, 0, 0, "")},
        {"Execute('print(1)')", Wire(19, 0, 0, "print(1)")},
        {"Continue()", Wire(20, 0, 0, "")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        // The agent is answered before the next call, so no poll comes between.
        ASSERT_EQ("", qmtest::RunLua(std::string("Quillmere.CDebuggingManager.QueryInstance():") + row.call));
        EXPECT_TRUE(agent.Read(row.bytes.size()) == row.bytes);
        ASSERT_TRUE(agent.Respond(RR_OK));
    }

    const std::string refusal = qmtest::RunLua("Quillmere.CDebuggingManager.QueryInstance():SuspendThread(2^31)");
    EXPECT_NE(std::string::npos, refusal.find("SuspendThread")) << refusal;
    const std::string refusal2 = qmtest::RunLua("Quillmere.CDebuggingManager.QueryInstance():AddBreakpoint('a', -2^31 - 1)");
    EXPECT_NE(std::string::npos, refusal2.find("AddBreakpoint")) << refusal2;
}
