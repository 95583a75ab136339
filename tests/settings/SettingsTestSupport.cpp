/*
 * Helpers that let the settings tests build a main frame, seed and read the settings store, send
 * control events, run Lua and save screenshots. The store, the Lua state and the Plugins Output
 * are reached through the program's own global accessors, so a change made by one helper is seen
 * by the next. Making a frame empties the Plugins Output, so a later read holds only what was
 * logged since.
 */
#include "SettingsTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "support/AppTestSupport.h"
#include "support/RealInput.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaInterpreter.h"
#include "base/ConfigManager.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

namespace settingstest
{
CMainFrm* MakeFrame(const wxString& suite)
{
    wxInitAllImageHandlers();
    CMainFrm* frame = apptest::MakeFrame(suite.empty() ? wxString() : wxString(QM_TEST_FIXTURES) + wxT("/") + suite,
                                         wxT("Settings test frame"));
    TakePluginsOutput();
    return frame;
}

void SeedStore(const std::vector<std::pair<std::string, std::string>>& replacements)
{
    std::string text = qmtest::ReadFile(wxString(QM_STAGE_DIR) + wxT("/rc/ScintillaConfig.xml"));
    for (const auto& r : replacements)
    {
        // Only the first occurrence is replaced, and the search runs over the text left by the
        // earlier pairs, so their order can matter.
        const size_t at = text.find(r.first);
        ASSERT_NE(std::string::npos, at) << r.first;
        text.replace(at, r.first.size(), r.second);
    }
    // Ended first: a store with changes would save them over the seed.
    CConfigManager::DeleteInstance();
    ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(), text));
    CConfigManager::QueryInstance();
}

std::string Stored(const std::string& key)
{
    try
    {
        return CConfigManager::QueryInstance()->GetString(key);
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

wxCheckBox* Check(wxWindow* root, const wxString& label)
{
    for (wxCheckBox* box : Controls<wxCheckBox>(root))
    {
        if (box->GetLabel() == label)
            return box;
    }
    ADD_FAILURE() << "no check box " << label;
    return nullptr;
}

// This doesn't toggle a check box: a test sets its value first, and the event then carries that
// value as 1 or 0.
void Click(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (type == wxEVT_CHECKBOX)
        event.SetInt(static_cast<wxCheckBox*>(control)->GetValue() ? 1 : 0);
    control->ProcessWindowEvent(event);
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

std::string Lua(const std::string& code)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    const int top = lua_gettop(L);
    std::string result;
    // Either failing call leaves its message on top of the stack, where a result would be, so one
    // read serves both. "return 2 + 3" gives "5"; a table or a boolean gives "nil".
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        result = "error: ";
    const char* text = lua_tostring(L, -1);
    result += text ? text : "nil";
    lua_settop(L, top);
    return result;
}

namespace
{
// What the X server shows: the toolkit's screen device context keeps
// giving its first picture.
wxImage Capture(const wxRect& rect)
{
    notebooktest::RealInput input;
    return input.Capture(rect);
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    // The sizes are compared first because the byte comparison has no end for the second buffer.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}
}

// The screen is painted by the toolkit's frame clock, some time after a
// change: the shot is taken once it differs from the previous one and has
// stayed the same over a few turns of the event loop.
void Screenshot(wxWindow* window, const wxString& name)
{
    static wxImage previous;
    window->Raise();
    qmtest::PumpUntil([&] { return window->IsShownOnScreen(); });
    window->Refresh();
    window->Update();
    const wxRect rect = window->GetScreenRect();
    wxImage shot = Capture(rect);
    // On the first call the previous picture is invalid and equals nothing, so the first check
    // ends this wait. A window that looks just like the last shot waits the full three seconds and
    // is still saved.
    qmtest::PumpUntil([&] { return !SameImage(shot = Capture(rect), previous); }, std::chrono::seconds(3));
    int unchanged = 0;
    qmtest::PumpUntil(
        [&] {
            qmtest::PumpPending();
            const wxImage now = Capture(rect);
            // The five matching captures must come in a row: a change after four sets the count
            // back to 0.
            unchanged = SameImage(now, shot) ? unchanged + 1 : 0;
            shot = now;
            return unchanged >= 5;
        },
        std::chrono::seconds(3));
    previous = shot;
    EXPECT_TRUE(shot.SaveFile(wxString(QM_TEST_ARTEFACTS) + wxT("/") + name, wxBITMAP_TYPE_PNG));
}
}
