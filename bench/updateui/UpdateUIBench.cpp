// Update-UI cost: a main frame with 50 plugin menu items and 20 plugin
// toolbar tools, each asking its extension's `updateui`. One pass queries
// every item once, as an idle pass does for the tools and an opened menu for
// its items; the time per pass is set next to a bare lua_pcall of the same
// number of Lua functions. Goal: under 1 ms per pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "common/BenchToolkit.h"
#include "common/BenchSuite.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "pluginui/qmToolBar.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "base/MessageBox.h"

namespace
{
using Clock = std::chrono::steady_clock;

double BestMicroseconds(const std::function<void()>& pass, int passes)
{
    double best = 1e300;
    for (int round = 0; round < 9; ++round)
    {
        const auto start = Clock::now();
        for (int i = 0; i < passes; ++i)
            pass();
        const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
        best = std::min(best, spent.count() / passes);
    }
    return best;
}

std::string MakeSuiteFolder()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    bench::WriteBenchSuite(dir);
    return dir;
}

// The command ids of the plugin items: menu items found by their labels,
// tools from the plugin toolbars.
std::vector<int> PluginItemIds(CMainFrm* frame)
{
    std::vector<int> ids;
    wxMenuBar* bar = frame->GetMenuBar();
    for (int i = 0; i < bench::kSuiteMenuItems; ++i)
    {
        const int id = bar->FindMenuItem(wxString::Format(wxT("Bench%d"), i % 5), wxString::Format(wxT("Item %d"), i));
        if (id != wxNOT_FOUND)
            ids.push_back(id);
    }
    for (qmToolBar* toolbar : CCoreUIFromPluginsHolder::Instance().GetToolbars())
        for (unsigned int i = 0; i < toolbar->GetToolsCount(); ++i)
            ids.push_back(toolbar->FindToolByIndex(static_cast<int>(i))->GetId());
    return ids;
}
}

int main(int, char** argv)
{
    if (!bench::StartProgram("bench_updateui", argv))
        return 1;
    bench::AnswerMessageBoxes();
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc")))
        return 1;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
    wxString folder = wxString(MakeSuiteFolder().c_str(), wxConvLibc);
    CPluginsRegistry::QueryInstance()->ScanPlugins(folder);
    auto* frame = new CMainFrm(L"Vantrel Quillmere");
    frame->Show();

    const std::vector<int> ids = PluginItemIds(frame);
    auto pass = [&] {
        for (int id : ids)
        {
            wxUpdateUIEvent event(id);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
        }
    };
    pass();  // the scripts run once, outside the measure

    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    luaL_dostring(L, "bench_bare = function() return 2 end");
    auto bare = [&] {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            lua_getglobal(L, "bench_bare");
            lua_pcall(L, 0, 1, 0);
            lua_pop(L, 1);
        }
    };
    luaL_dostring(L, "bench_updates = 0");
    pass();
    lua_getglobal(L, "bench_updates");
    const long callsPerPass = static_cast<long>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    const double passMicros = BestMicroseconds(pass, 200);
    const double bareMicros = BestMicroseconds(bare, 200);
    std::printf("update-UI pass over %zu plugin items (%d menu items, %zu tools)\n", ids.size(),
                bench::kSuiteMenuItems, ids.size() - bench::kSuiteMenuItems);
    std::printf("  updateui calls per pass (counted):  %8ld\n", callsPerPass);
    std::printf("  one pass:                           %8.1f us (goal: under 1000 us)\n", passMicros);
    std::printf("  per item:                           %8.2f us\n", passMicros / static_cast<double>(ids.size()));
    std::printf("  bare lua_pcall of as many functions: %7.1f us (ratio %.1fx)\n", bareMicros, passMicros / bareMicros);

    frame->Destroy();
    wxTheApp->ProcessIdle();
    std::system(("rm -rf '" + std::string(folder.mb_str()) + "'").c_str());
    wxEntryCleanup();
    return 0;
}
