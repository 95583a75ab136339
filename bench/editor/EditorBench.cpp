// Usage: bench_editor [megabytes]   (needs DISPLAY)
//
// Keystrokes: a generated document of the given size (50 MB by default) in an
// editor view with 20 char_added extensions doing trivial Lua work; each
// typed character is inserted and then goes through the view's handlers as
// the control sends them (modification, character added, caret update). The
// median and 99th percentile per character are set beside the same typing
// into a bare editing control.
//
// Opening: CEditorManager::Open of the file through a load extension that
// fills the control in 1 MiB chunks with undo collection off, against a bare
// control filled the same way from C++; time and peak resident memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "common/BenchToolkit.h"
#include "common/LargeFile.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "base/MessageBox.h"

namespace
{
using bench::FillBare;
using bench::MakeFolder;
using bench::ResetPeak;
using bench::StatusKilobytes;
using Clock = std::chrono::steady_clock;

// Twenty char_added extensions, a load extension reading 1 MiB chunks.
std::string MakePlugin()
{
    const std::string dir = MakeFolder();
    std::ofstream xml(dir + "/plugin.xml");
    std::ofstream lua(dir + "/main.lua");
    xml << "<plugin version=\"2.0\" codefile=\"main.lua\">\n";
    xml << "  <extension point=\"quillmere.ui.editor.file.load\" id=\"bench_load\"/>\n";
    lua << "typed = 0\n"
           "bench_load = { load = function(view, path)\n"
           "  local file = io.open(path, 'rb')\n"
           "  view:SendMsg(2012, 0, 0)\n"     // SCI_SETUNDOCOLLECTION off
           "  view:SendMsg(2004, 0, 0)\n"     // SCI_CLEARALL
           "  while true do\n"
           "    local chunk = file:read(1048576)\n"
           "    if not chunk then break end\n"
           "    view:SendMsg(2282, #chunk, chunk)\n" // SCI_APPENDTEXT
           "  end\n"
           "  file:close()\n"
           "  view:SendMsg(2012, 1, 0)\n"
           "  return true\n"
           "end }\n";
    for (int i = 1; i <= 20; ++i)
    {
        xml << "  <extension point=\"quillmere.ui.editor.char_added\" id=\"typed" << i << "\"/>\n";
        lua << "typed" << i << " = { onnotify = function(view, ch) typed = typed + ch end }\n";
    }
    xml << "</plugin>\n";
    return dir;
}

// Source-like lines of 40 to 80 characters.
std::string MakeDocument(const std::string& dir, std::size_t bytes)
{
    const std::string path = dir + "/big.lua";
    std::ofstream out(path, std::ios::binary);
    std::string line;
    std::size_t written = 0;
    for (unsigned n = 0; written < bytes; ++n)
    {
        line = "    local value_" + std::to_string(n) + " = compute(" + std::to_string(n * 7 % 1000) + ", \"text\")";
        line.resize(40 + n % 40, ' ');
        line += '\n';
        out << line;
        written += line.size();
    }
    return path;
}

struct STiming
{
    double median;
    double p99;
};

// Types `count` characters in the middle of the document, a line end every
// 40; each is timed from its insertion to the end of the handlers.
STiming Type(wxScintilla& control, int count, bool throughHandlers)
{
    control.GotoPos(control.GetLength() / 2);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const char ch = i % 40 == 39 ? '\n' : static_cast<char>('a' + i % 26);
        const auto start = Clock::now();
        const char text[2] = {ch, 0};
        control.AddTextRaw(text, 1);
        if (throughHandlers)
        {
            wxScintillaEvent added(wxEVT_SCI_CHARADDED, control.GetId());
            added.SetEventObject(&control);
            added.SetChar(ch);
            control.GetEventHandler()->ProcessEvent(added);
            wxScintillaEvent update(wxEVT_SCI_UPDATEUI, control.GetId());
            update.SetEventObject(&control);
            control.GetEventHandler()->ProcessEvent(update);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}
}

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    if (!bench::StartProgram("bench_editor", argv))
        return 1;
    bench::AnswerMessageBoxes();
    const std::string plugin = MakePlugin();
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(plugin.c_str(), wxConvLibc));
    const std::string path = MakeDocument(MakeFolder(), megabytes * 1024 * 1024);
    CLuaInterpreterHolder::Instance();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 700));
        auto* book = new wxFlatNotebook(frame, wxID_ANY);
        frame->Show();

        // Opening. An untimed fill first, so that neither side pays for the
        // first use of the memory.
        auto* warmUp = new wxScintilla(book);
        FillBare(*warmUp, path);
        warmUp->Destroy();
        auto* bare = new wxScintilla(book);
        ResetPeak();
        long before = StatusKilobytes("VmRSS:");
        auto start = Clock::now();
        FillBare(*bare, path);
        const double bareSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long barePeak = StatusKilobytes("VmHWM:") - before;
        bare->Destroy();

        CEditorManager editors;
        editors.Initialize(book);
        ResetPeak();
        before = StatusKilobytes("VmRSS:");
        start = Clock::now();
        editors.Open(wxString(path.c_str(), wxConvLibc));
        const double openSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long openPeak = StatusKilobytes("VmHWM:") - before;
        CScintillaView* view = editors.GetCurrentScintillaView();
        std::printf("open %zu MB      time %8.1f ms  peak +%6ld MB   | bare control %8.1f ms  peak +%6ld MB"
                    "   | ratio time %.2f  memory %.2f\n",
                    megabytes, openSeconds * 1000, openPeak / 1024, bareSeconds * 1000, barePeak / 1024,
                    openSeconds / bareSeconds, static_cast<double>(openPeak) / static_cast<double>(barePeak));
        std::printf("  (the view runs its set-up pass twice, so the file is loaded twice; document %d bytes)\n",
                    view->GetLength());
        std::fflush(stdout);

        // Keystrokes.
        auto* reference = new wxScintilla(book);
        FillBare(*reference, path);
        const int count = 4000;
        Type(*reference, 200, false);
        Type(*view, 200, true);
        const STiming bareTiming = Type(*reference, count, false);
        const STiming viewTiming = Type(*view, count, true);
        std::printf("keystroke, 20 char_added extensions: median %.4f ms  p99 %.4f ms   | bare control median "
                    "%.4f ms  p99 %.4f ms   | ratio median %.1f\n",
                    viewTiming.median, viewTiming.p99, bareTiming.median, bareTiming.p99,
                    viewTiming.median / bareTiming.median);
        std::printf("  goal: median <= 0.5 ms, p99 <= 2 ms: %s\n",
                    viewTiming.median <= 0.5 && viewTiming.p99 <= 2.0 ? "met" : "NOT met");
        view->SetSavePoint();
        frame->Destroy();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
