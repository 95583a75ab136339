/*
 * Runs the real main frame on a directory of fixture plugins and lets tests read what those
 * plugins did. Making the frame object also registers a C function through which the fixture reads
 * the Build Log, resets the Lua globals "log" and "behave", and empties the Plugins Output. Tests
 * then act and take the log or the output, and destruction reports any message box that came up.
 */
#include "PanesTestSupport.h"

#include <gtest/gtest.h>

#include "support/AppTestSupport.h"
#include "support/RealInput.h"
#include "panes/BuildLogView.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace panestest
{
namespace
{
lua_State* State()
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}

// What the fixture's Build Log extensions read back: the log's text as the
// plugins would see it.
int BuildLogText(lua_State* L)
{
    // Without a Build Log view the plugins read an empty string.
    const wxString text = CGlobalWindows::GetBuildLogView() ? CGlobalWindows::GetBuildLogView()->GetText() : wxString();
    const std::string narrow = qmtest::Narrow(text);
    lua_pushlstring(L, narrow.data(), narrow.size());
    return 1;
}
}

std::vector<std::string> TakeLog()
{
    return qmtest::TakeLuaList("log");
}

ViewsFrame::ViewsFrame(const char* suite)
{
    frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxString(suite));
    lua_register(State(), "test_build_log_text", &BuildLogText);
    // The fixture's script runs at the first call of one of its extensions;
    // its globals are set up here so that every test starts clean.
    RunLua("log = {} behave = {}");
    // Drops what starting up wrote, so that a test's first take holds only its own output.
    TakePluginsOutput();
}

ViewsFrame::~ViewsFrame()
{
    // These failures do not return, so the frame is destroyed in any case.
    for (const qmtest::MessageBoxRecorder::Box& box : boxes.Boxes())
        ADD_FAILURE() << "unexpected message box: " << box.text;
    apptest::DestroyFrame(frame);
}

std::string ViewsFrame::TakePluginsOutput()
{
    CPluginsOutput* output = CGlobalWindows::GetPluginsOutput();
    const std::string text = qmtest::Narrow(output->GetLogText());
    output->ClearLog();
    return text;
}

void DoubleClick(notebooktest::RealInput& input, wxWindow* window, const wxPoint& point)
{
    using notebooktest::RealInput;
    // The point may lie on a child of the window, and the child gets the mouse events, so the
    // handlers go there.
    wxWindow* target = wxFindWindowAtPoint(window->ClientToScreen(point));
    ASSERT_NE(nullptr, target);
    bool arrived = false;
    auto seen = [&arrived](wxMouseEvent& event) {
        arrived = true;
        event.Skip();
    };
    target->Bind(wxEVT_MOTION, seen);
    target->Bind(wxEVT_ENTER_WINDOW, seen);
    input.MoveTo(window, point - wxPoint(2, 0));
    input.MoveTo(window, point);
    qmtest::PumpUntil([&arrived] { return arrived; });
    // The handlers refer to a local variable and must be gone before this function returns.
    target->Unbind(wxEVT_MOTION, seen);
    target->Unbind(wxEVT_ENTER_WINDOW, seen);
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    input.MoveTo(window, point + wxPoint(1, 0));
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
}

wxPoint Centre(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    return wxPoint(size.x / 2, size.y / 2);
}
}
