/*
 * Builds a main frame for a test and takes it down again: menu resources and the settings file are
 * prepared before the frame is constructed, and teardown pumps events until GetMainFrame() returns
 * null.
 */
#include "AppTestSupport.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include "support/TestSupport.h"
#include "pluginhost/PluginsRegistry.h"
#include "shell/ConfigManager.h"
#include "shell/MainFrm.h"

namespace apptest
{
CMainFrm* MakeFrame(const wxString& pluginFolder)
{
    // A function-local static, so handlers and menu load once per process, however many frames are
    // made.
    static const bool menuLoaded = (wxXmlResource::Get()->InitAllHandlers(), true) && wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc"));
    EXPECT_TRUE(menuLoaded);
    EXPECT_TRUE(CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml")));
    if (!pluginFolder.empty())
    {
        wxString folder = pluginFolder;
        CPluginsRegistry::QueryInstance()->ScanPlugins(folder);
    }
    auto* frame = new CMainFrm(L"Vantrel Quillmere");
    frame->Show();
    qmtest::PumpPending();
    return frame;
}

void DestroyFrame(CMainFrm* frame)
{
    frame->Destroy();
    qmtest::PumpUntil([] { return GetMainFrame() == nullptr; });
}
}
