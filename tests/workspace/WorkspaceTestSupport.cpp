/*
 * Drives the running program for the workspace tests: Lua code runs in the program's own
 * interpreter, and recorded calls, log text, list rows and windows are read back as plain values.
 * Calls builds on LuaText, which builds on Lua and carries its result through the global
 * wstest_result. A Lua error is recorded as a test failure and not returned, so the calling test
 * goes on after it.
 */
#include "WorkspaceTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "app/MainFrm.h"
#include "support/RealInput.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

namespace wstest
{
namespace
{
lua_State* State()
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}
}

CMainFrm& Frame()
{
    // The main frame must already exist and be a CMainFrm, since the cast's result is dereferenced
    // at once.
    return *dynamic_cast<CMainFrm*>(GetMainFrame());
}

void Lua(const std::string& code)
{
    const std::string error = qmtest::RunLua(code);
    if (!error.empty())
        ADD_FAILURE() << error << " in " << code;
}

std::string LuaText(const std::string& expression)
{
    // The text is pasted into tostring(), so it must be a single expression: "1 + 1" gives "2",
    // and nil gives "nil".
    Lua("wstest_result = tostring(" + expression + ")");
    lua_getglobal(State(), "wstest_result");
    // Copied before the pop, because the characters belong to Lua.
    const std::string text = lua_tostring(State(), -1) ? lua_tostring(State(), -1) : "";
    lua_pop(State(), 1);
    return text;
}

std::string Calls()
{
    return LuaText("ws and table.concat(ws.calls, ',')");
}

void ResetCalls()
{
    // The fixture's script runs when one of its extensions is first asked.
    Lua("if not ws then dofile('" QM_TEST_FIXTURES "/plugins/recorder/recorder.lua') end "
        "ws.calls, ws.outline, ws.browse = {}, nil, nil");
}

wxString PluginsLog()
{
    return CGlobalWindows::GetPluginsOutput()->GetLogText();
}

void ClearPluginsLog()
{
    CGlobalWindows::GetPluginsOutput()->ClearLog();
}

void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

std::vector<wxString> Rows(wxListCtrl* list)
{
    std::vector<wxString> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row));
    return rows;
}

long SelectedRow(wxListCtrl* list)
{
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

int DriveModal(wxDialog& dialog, const std::function<void()>& drive)
{
    // Queued before ShowModal, which blocks: the modal loop then runs the call. Queued afterwards,
    // it would come too late to end the dialog.
    dialog.CallAfter([drive] { drive(); });
    return dialog.ShowModal();
}

wxWindow* FindTopLevel(const std::function<bool(wxWindow*)>& matches)
{
    // A destroyed top-level window can stay in this list until its deferred deletion, so such
    // windows are skipped.
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (window->IsShown() && !window->IsBeingDeleted() && matches(window))
            return window;
    }
    return nullptr;
}

void SaveScreenshot(wxWindow* window, const wxString& name)
{
    // The server maps and paints the window in its own time: wait until the
    // window and every child that paints have painted after a refresh.
    std::vector<wxWindow*> windows{window};
    // Walks by index because push_back may reallocate the vector; children added here are visited
    // in turn, down to the deepest.
    for (size_t i = 0; i < windows.size(); ++i)
    {
        for (wxWindow* child : windows[i]->GetChildren())
            windows.push_back(child);
    }
    int painted = 0;
    auto count = [&painted](wxPaintEvent& event) {
        ++painted;
        event.Skip();
    };
    for (wxWindow* each : windows)
        each->Bind(wxEVT_PAINT, count);
    window->Raise();
    window->Refresh();
    qmtest::PumpUntil([&painted] { return painted > 0; });
    qmtest::PumpPending();
    // The handlers refer to the local counter, so they must be gone before this function returns.
    for (wxWindow* each : windows)
        each->Unbind(wxEVT_PAINT, count);
    notebooktest::RealInput input;
    const wxImage shot = input.Capture(wxRect(window->GetScreenPosition(), window->GetSize()));
    EXPECT_TRUE(shot.SaveFile(wxT(QM_TEST_ARTEFACTS "/") + name, wxBITMAP_TYPE_PNG));
}
}
