// The full road of a debugger response in a real main frame: a loopback
// agent answers "go", the link queues the answer, the idle step hands it to a
// plugin's `process`, which queues the next command from Lua, and the link
// sends that to the agent. The agent times each round from its answer to the
// next command. Goal: p99 under 2 ms, i.e. no response waits for an
// unrelated event.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include "common/BenchToolkit.h"
#include "TestAgent.h"
#include "pluginhost/PluginsRegistry.h"
#include "rundebug/DebuggingManager.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "base/MessageBox.h"

namespace
{
using Clock = std::chrono::steady_clock;
// The first rounds are run but not recorded, so one-time costs such as first calls stay out of the
// figures.
constexpr int kWarmUp = 200;
constexpr int kRounds = 3000;

// Writes a plugin whose `process` asks for the call stack only when the payload is "go". That
// request is the next command the agent waits for, so each "go" keeps the chain running. The
// temporary streams close at the end of their statements, so both files are complete on return.
// The caller removes the folder.
std::string MakePluginFolder()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/plugin.xml") << "<plugin version=\"2.0\" codefile=\"dbg.lua\">\n"
                                          "  <extension point=\"quillmere.debug.response.process\" id=\"dbg\"/>\n"
                                          "</plugin>\n";
    std::ofstream(dir + "/dbg.lua") << "dbg = {}\n"
                                       "function dbg.process(result, first, second, payload)\n"
                                       "  if payload == 'go' then Quillmere.CDebuggingManager.QueryInstance():CallStack() end\n"
                                       "end\n";
    return dir;
}
}

int main(int, char** argv)
{
    // Set before the first QueryInstance() below; the agent later connects to whatever port
    // GetListeningPort() reports.
    setenv(CDebuggingManager::kPortVariable, "0", 1);
    if (!bench::StartProgram("bench_debugidle", argv))
        return 1;
    bench::AnswerMessageBoxes();
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc")))
    {
        std::fprintf(stderr, "cannot load the menus\n");
        return 1;
    }
    // The final 0 keeps a LUA_PATH that is already set. The closing ";;" stands for Lua's default
    // path.
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
    const std::string folder = MakePluginFolder();
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(folder.c_str(), wxConvLibc));
    auto* frame = new CMainFrm(L"Vantrel Quillmere");
    frame->Show();

    CDebuggingManager* manager = CDebuggingManager::QueryInstance();
    manager->Start();
    const unsigned short port = manager->GetListeningPort();
    std::vector<double> samples;
    int polls = 0;
    wxGUIEventLoop loop;
    // The agent runs beside the event loop and is the only writer of samples and polls while it
    // lives; the main thread reads them after the join.
    std::thread agentThread([&] {
        linktest::CTestAgent agent;
        // The greeting's answer starts the rounds.
        if (agent.Connect(port) && agent.ReadCommand().word == 1)
        {
            int rounds = 0;
            Clock::time_point answered = Clock::now();
            agent.Respond(1, 0, 0, "go");
            while (rounds < kWarmUp + kRounds)
            {
                const linktest::Command command = agent.ReadCommand();
                if (!command.ok)
                    break;
                // These commands get an answer without a payload, so the plugin queues nothing for
                // them. They are no round of their own and leave `answered` alone, so the time
                // they take counts in the round they interrupt.
                if (command.word == 21)
                {
                    ++polls;
                    agent.Respond(1);
                    continue;
                }
                // The counter is compared before it grows: rounds 0 to 199 are dropped and 200 to
                // 3199 recorded, which gives 3000 samples.
                if (rounds++ >= kWarmUp)
                    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - answered).count());
                // Taken before the answer is sent, so the cost of sending is part of the round.
                answered = Clock::now();
                agent.Respond(1, 0, 0, "go");
            }
        }
        // Reached after a failed connection as well, so the loop does not run on for good.
        // CallAfter() moves the exit to the main thread, and a call queued before Run() is handled
        // once the loop is running.
        wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
    });
    loop.Run();
    agentThread.join();
    manager->StopServer();

    std::sort(samples.begin(), samples.end());
    if (!samples.empty())
    {
        std::printf("response to plugin and its next command back to the agent, %zu rounds (%d polls between)\n",
                    samples.size(), polls);
        // Indexes into the sorted samples: with 3000 of them the median is element 1500 and p99
        // element 2970, which leaves 29 above it.
        std::printf("  median %8.1f us   p99 %8.1f us   max %8.1f us (goal: p99 under 2000 us)\n",
                    samples[samples.size() / 2], samples[samples.size() * 99 / 100], samples.back());
    }
    // Destroy() only schedules a top-level window for deletion; the idle step carries it out while
    // the toolkit is still up.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    std::system(("rm -rf '" + folder + "'").c_str());
    wxEntryCleanup();
    if (samples.empty())
        std::fprintf(stderr, "the agent got no rounds through (port %u)\n", unsigned(port));
    return samples.empty() ? 1 : 0;
}
