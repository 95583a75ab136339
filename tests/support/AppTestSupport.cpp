/*
 * Builds and destroys the program's main frame inside a test process, and reads state the program
 * publishes: its hand-over channel and the counters in its Lua state. MakeFrame goes in a fixed
 * order: search paths, menus, settings, plugins, then the frame. Both channel queries open the
 * channel anew on each call and read its state under its lock.
 */
#include "AppTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include "support/TestSupport.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "base/ConfigManager.h"
#include "app/IPCChannel.h"
#include "app/IPCManager.h"
#include "app/MainFrm.h"

namespace apptest
{
// The final 0 in both setenv calls keeps a value already in the environment; the closing ;; stands
// for Lua's default path.
CMainFrm* MakeFrame(const wxString& pluginFolder, const wxString& title)
{
    // The test program is not in the program folder: its Lua state finds the
    // bundled start-up module there through the search path.
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    // Nor does it find the native modules beside itself.
    setenv("LUA_CPATH", QM_STAGE_DIR "/?.so;;", 0);
    // Being static, this loads handlers and menus once per process, however many frames are made;
    // the comma turns the void call into true, so it runs before Load.
    static const bool menuLoaded = (wxXmlResource::Get()->InitAllHandlers(), true) && wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc"));
    EXPECT_TRUE(menuLoaded);
    EXPECT_TRUE(CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml")));
    if (!pluginFolder.empty())
    {
        wxString folder = pluginFolder;
        CPluginsRegistry::QueryInstance()->ScanPlugins(folder);
    }
    auto* frame = new CMainFrm(title.wc_str());
    frame->Show();
    qmtest::PumpPending();
    return frame;
}

void DestroyFrame(CMainFrm* frame)
{
    frame->Destroy();
    // Destroy only queues a top-level window for deletion, so events have to run before it goes.
    qmtest::PumpUntil([] { return GetMainFrame() == nullptr; });
}

bool ChannelListens()
{
    std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(CIPCManager::ChannelPath());
    // False also stands for a channel that did not open or a lock not had in time.
    if (!channel || !channel->Lock(CIPCChannel::Clock::now() + qmtest::kHangBound))
        return false;
    const bool listening = channel->State().listening != 0;
    channel->Unlock();
    return listening;
}

bool PathWaitsInTheChannel()
{
    std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(CIPCManager::ChannelPath());
    if (!channel || !channel->Lock(CIPCChannel::Clock::now() + qmtest::kHangBound))
        return false;
    const bool waiting = channel->State().written != channel->State().taken;
    channel->Unlock();
    return waiting;
}

int FixtureCount(const char* table, int missing)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    if (!L)
        return missing;
    lua_getglobal(L, table);
    int count = missing;
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "count");
        // A table without the field gives 0, not `missing`, since nil converts to 0.
        count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return count;
}
}
