/*
 * Sets up an editor frame over the recorder plugin and lets tests talk to that plugin through the
 * global Lua table `fixture`. Tests set its answers with Lua and read what it logged with TakeLog.
 * EditorFrameTest makes a new frame for each test and closes its tabs before destroying it.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace edittest
{
CMainFrm* MakeEditorFrame()
{
    // As the program does at start-up: images for markers and the welcome page.
    wxInitAllImageHandlers();
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/recorder"));
    // Replaces the whole table once the frame is up, so nothing logged during start-up reaches a
    // test; the next line does the same for the output pane.
    Lua("fixture = {log = {}, lexers_seen = {}, load = true, save = {false, true}, query = {true, true}}");
    TakePluginsOutput();
    return frame;
}

void Lua(const std::string& code)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    // Non-zero means failure, with the message left on top of the stack.
    if (luaL_dostring(L, code.c_str()) != 0)
    {
        ADD_FAILURE() << lua_tostring(L, -1) << "\n" << code;
        lua_pop(L, 1);
    }
}

std::string TakeLog()
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    if (luaL_dostring(L, "local text = table.concat(fixture.log, ' ') fixture.log = {} return text") != 0)
    {
        // Copied before the pop, after which Lua may free the string.
        const std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        // Returned as text, so a test comparing the log fails with the reason in view.
        return "error: " + error;
    }
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

wxString TakePluginsOutput()
{
    CPluginsOutput* output = CGlobalWindows::GetPluginsOutput();
    if (!output)
        return wxString();
    const wxString text = output->GetLogText();
    output->ClearLog();
    return text;
}

wxString MakeFile(const wxString& name, const std::string& text)
{
    const wxString path = qmtest::MakeTempDir() + wxT("/") + name;
    qmtest::WriteFile(path, text);
    return path;
}

void EditorFrameTest::SetUp()
{
    frame = MakeEditorFrame();
    editors = frame->GetEditorManager();
}

void EditorFrameTest::TearDown()
{
    // A test may have left the plugin refusing; the answers are put back to agreeing before the
    // tabs close.
    Lua("fixture.query = {true, true}");
    editors->CloseAll();
    apptest::DestroyFrame(frame);
}

CScintillaView* EditorFrameTest::OpenFile(const wxString& name, const std::string& text)
{
    path = MakeFile(name, text);
    // EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(editors->Open(path));
    return editors->GetCurrentScintillaView();
}
}
