// Usage: bench_suiteviews [files] [lines]   (needs DISPLAY)
//
// The bundled suite in a real main frame.
//
// File list: the suite lists a folder of 10,000 files (by default) into the
// File list, as it does when the current tab's folder changes; median of 5.
// While it fills, a key typed into the editor waits: each of 20 rounds sends
// a real key event (XTest), starts a fill and times the key until the editor
// has it; the worst round is reported beside the same keys without a fill.
//
// Symbol view: opening a Lua file of 10,000 lines (by default) until its
// functions show in the Symbol view, against the same opening with the
// outline switched off; median of 5 each, and the outline alone.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Status
#undef Bool

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <lua.hpp>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "common/BenchToolkit.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "base/ConfigManager.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "workspace/FilelistView.h"
#include "workspace/SymbolView.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using bench::PumpUntil;

void RunLua(const std::string& code)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    if (luaL_dostring(L, code.c_str()) != 0)
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    lua_settop(L, 0);
}

std::string MakeFolder()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    return mkdtemp(pattern);
}

std::string MakeLuaFile(const std::string& path, int lines)
{
    std::ofstream out(path);
    for (int n = 0, written = 0; written < lines; ++n)
    {
        out << "local function helper_" << n << "(a, b)\n"
            << "  local x = a + b * " << n << " -- a comment\n"
            << "  if x > 3 then return x end\n"
            << "  return { a = a, b = 'text' }\n"
            << "end\n"
            << "function M.api_" << n << "(self, t)\n"
            << "  for k, v in pairs(t) do print(k, v) end\n"
            << "end\n"
            << "\n";
        written += 9;
    }
    return path;
}

long Rows(wxWindow* view)
{
    for (wxWindow* child : view->GetChildren())
        if (auto* list = dynamic_cast<wxListCtrl*>(child))
            return list->GetItemCount();
    return -1;
}

// One fill of the File list from the folder, as a tab change to it starts.
void Fill(const std::string& folder)
{
    RunLua("local w = require 'qmcommon.workspace'; w.listed = nil; w.show_folder('" + folder + "')");
}
}

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 10000;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    setenv("LUA_CPATH", QM_STAGE_DIR "/?.so;;", 0);
    // The suite's shared modules, which its scripts find beside themselves.
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;" QM_STAGE_DIR "/plugins/common/lib/?.lua;;", 1);
    if (!bench::StartProgram("bench_suiteviews", argv))
        return 1;
    bench::AnswerMessageBoxes();
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc")))
    {
        std::fprintf(stderr, "cannot load the menus\n");
        return 1;
    }
    CConfigManager::PrepareSettingsFile(wxString(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
    wxString suite = wxT(QM_STAGE_DIR "/plugins/common");
    CPluginsRegistry::QueryInstance()->ScanPlugins(suite);
    Display* display = XOpenDisplay(nullptr);

    const std::string root = MakeFolder();
    const std::string many = root + "/many";
    std::system(("mkdir '" + many + "'").c_str());
    for (int i = 0; i < files; ++i)
        std::ofstream(many + "/source_file_" + std::to_string(i) + ".c") << "int x;\n";
    const std::string small = root + "/small.txt";
    std::ofstream(small) << "typing here\n";
    const std::string lua = MakeLuaFile(root + "/big.lua", lines);

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    auto* frame = new CMainFrm(L"Vantrel Quillmere");
    frame->Show();
    PumpUntil([] { return false; }, 500);
    CEditorManager* editors = frame->GetEditorManager();
    CFilelistView* list = CGlobalWindows::GetFilelistView();
    CSymbolView* symbols = CGlobalWindows::GetSymbolView();

    // File list.
    std::vector<double> fills;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = Clock::now();
        Fill(many);
        fills.push_back(Ms(start, Clock::now()));
    }
    // The files are looked at on disk in slices at idle time, after the fill.
    const auto start = Clock::now();
    PumpUntil([list] { return !list->IsFilling(); }, 10000);
    std::printf("File list of a folder of %d files: fill median %.1f ms, then idle slices %.1f ms (rows %ld)\n",
                files, Median(fills), Ms(start, Clock::now()), Rows(list));
    // Its parts: the listing by the child, and the rows added.
    RunLua("local f = require 'qmcommon.folder'; local c = os.clock(); local t0 = os.time();"
           "local names = f.files('" + many + "'); local l = Quillmere.CGW.GetFilelistView();"
           "local c1 = os.clock(); l:Clear(); for _, n in ipairs(names) do l:Add('" + many + "/' .. n, 'folder') end;"
           "local c2 = os.clock(); l:Update(); local c3 = os.clock();"
           "print(('  parts (cpu): listing %.1f ms, adding %.1f ms, update %.1f ms'):format((c1-c)*1000, (c2-c1)*1000, (c3-c2)*1000))"
           "local c4 = os.clock(); for _, n in ipairs(names) do l:Add('" + many + "/missing-' .. n, 'folder') end;"
           "print(('  (adding as many paths of no file: %.1f ms)'):format((os.clock()-c4)*1000))");

    editors->Open(wxString(small.c_str(), wxConvLibc));
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->SetFocus();
    const wxRect rect = view->GetScreenRect();
    XTestFakeMotionEvent(display, -1, rect.x + rect.width / 2, rect.y + rect.height / 2, CurrentTime);
    XSync(display, False);
    PumpUntil([] { return false; }, 300);
    view->SetFocus();
    PumpUntil([view] { return wxWindow::FindFocus() == view; }, 2000);
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    auto type = [&](bool fill) {
        const int before = view->GetLength();
        const auto start = Clock::now();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        if (fill)
            Fill(many);
        if (!PumpUntil([&] { return view->GetLength() > before; }, 5000))
            std::fprintf(stderr, "a key did not reach the editor\n");
        return Ms(start, Clock::now());
    };
    std::vector<double> quiet, during;
    for (int round = 0; round < 20; ++round)
    {
        quiet.push_back(type(false));
        during.push_back(type(true));
    }
    std::printf("  keystroke into the editor, 20 real keys each: without a fill worst %.1f ms (median %.1f);"
                " while a fill runs worst %.1f ms (median %.1f)\n",
                *std::max_element(quiet.begin(), quiet.end()), Median(quiet),
                *std::max_element(during.begin(), during.end()), Median(during));
    view->SetSavePoint();

    // Symbol view.
    const wxString luaPath(lua.c_str(), wxConvLibc);
    auto open = [&](bool outline) {
        RunLua(outline ? "local w = require 'qmcommon.workspace'; if w.saved_show then w.show_symbols = w.saved_show end"
                       : "local w = require 'qmcommon.workspace'; w.saved_show = w.saved_show or w.show_symbols;"
                         " w.show_symbols = function() end");
        symbols->Clear();
        const auto start = Clock::now();
        editors->Open(luaPath);
        if (outline)
            PumpUntil([&] { return Rows(symbols) > 0; }, 10000);
        else
            PumpUntil([] { return true; });
        const double ms = Ms(start, Clock::now());
        editors->CloseFile(std::string(lua));
        PumpUntil([] { return true; });
        return ms;
    };
    open(true);
    std::vector<double> with, without;
    for (int run = 0; run < 5; ++run)
    {
        without.push_back(open(false));
        with.push_back(open(true));
    }
    editors->Open(luaPath);
    std::vector<double> alone;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = Clock::now();
        RunLua("local w = require 'qmcommon.workspace'; w.show_symbols(Quillmere.GetMainFrame():GetEditorManager()"
               ":GetCurrentScintillaView())");
        alone.push_back(Ms(start, Clock::now()));
    }
    std::printf("Lua file of %d lines: open until its functions show median %.1f ms, without the outline %.1f ms:"
                " added %.1f ms (goal <= 50); the outline alone %.1f ms (rows %ld)\n",
                lines, Median(with), Median(without), Median(with) - Median(without), Median(alone), Rows(symbols));

    frame->Destroy();
    PumpUntil([] { return false; }, 200);
    XCloseDisplay(display);
    std::system(("rm -rf '" + root + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
