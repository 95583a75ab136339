// Settings dialog opening time: from the Lua call `ShowConfigDialog()` to
// the dialog mapped on the screen with its first page loaded, set next to a
// bare dialog of the same size holding a list book of six empty panels,
// shown modally the same way. Goal: at most 1.5 times the bare dialog.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/listbook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "common/BenchToolkit.h"
#include "pluginhost/LuaInterpreter.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "base/MessageBox.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Opens a modal dialog with `open` and measures until it is on the screen;
// the dialog is then ended from inside its own loop.
double MillisecondsToMapped(const std::function<void()>& open)
{
    Clock::time_point mapped;
    wxTheApp->CallAfter([&] {
        wxDialog* shown = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                shown = dialog;
        if (!shown)
            return;
        while (!shown->IsShownOnScreen())
            wxEventLoopBase::GetActive()->DispatchTimeout(1);
        mapped = Clock::now();
        shown->EndModal(wxID_CANCEL);
    });
    const Clock::time_point start = Clock::now();
    open();
    return std::chrono::duration<double, std::milli>(mapped - start).count();
}

void ShowBareDialog(wxWindow* parent)
{
    wxDialog dialog(parent, wxID_ANY, wxT("Bare"), wxDefaultPosition, wxSize(799, 629));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* book = new wxListbook(&dialog, wxID_ANY);
    for (int i = 0; i < 6; ++i)
        book->AddPage(new wxPanel(book), wxString::Format(wxT("Page %d"), i), i == 0);
    sizer->Add(book, 1, wxEXPAND | wxALL, 5);
    dialog.SetSizer(sizer);
    dialog.Layout();
    dialog.ShowModal();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}

int main(int, char** argv)
{
    if (!bench::StartProgram("bench_settings", argv))
        return 1;
    bench::AnswerMessageBoxes();
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc")))
        return 1;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
    auto* frame = new CMainFrm(L"Vantrel Quillmere");
    frame->Show();
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();

    auto settings = [&] { luaL_dostring(L, "Quillmere.ShowConfigDialog()"); };
    auto bare = [&] { ShowBareDialog(frame); };
    MillisecondsToMapped(settings);  // first use: images and fonts are loaded once
    MillisecondsToMapped(bare);
    std::vector<double> ours, reference;
    for (int round = 0; round < 15; ++round)
    {
        ours.push_back(MillisecondsToMapped(settings));
        reference.push_back(MillisecondsToMapped(bare));
    }
    const double a = Median(ours);
    const double b = Median(reference);
    std::printf("settings dialog, Lua call to mapped with page 0 loaded (median of 15)\n");
    std::printf("  ShowConfigDialog():                 %8.1f ms\n", a);
    std::printf("  bare dialog, six empty pages:       %8.1f ms\n", b);
    std::printf("  ratio:                              %8.2fx (goal: at most 1.5x)\n", a / b);

    frame->Destroy();
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    return 0;
}
