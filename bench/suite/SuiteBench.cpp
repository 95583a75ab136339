// Usage: bench_suite [megabytes] [keystrokes]   (needs DISPLAY)
//
// Opening: CEditorManager::Open of a generated C-like file (50 MiB by
// default, above the suite's large-file size) with the bundled suite loading
// it, against a bare editing control filled from C++ with the same bytes in
// 1 MiB chunks with undo collection off, the floor of this toolkit: time and
// peak resident memory, each side measured three times, medians.
//
// Keystrokes: real key events (XTest) typed into an editor view of a small
// file and of the large file, with the suite loaded; each is timed from the
// moment the event is sent until the view's tab shows the modification
// marker. Median and 99th percentile.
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
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "common/BenchToolkit.h"
#include "common/LargeFile.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "shell/MessageBox.h"

namespace
{
using bench::FillBare;
using bench::MakeFolder;
using bench::ResetPeak;
using bench::StatusKilobytes;
using Clock = std::chrono::steady_clock;

// C-like lines of 30 to 90 characters.
std::string MakeDocument(const std::string& path, std::size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::string line;
    std::size_t written = 0;
    for (unsigned n = 0; written < bytes; ++n)
    {
        line = n % 9 == 0 ? "/* block " + std::to_string(n) + " */"
                          : "    int value_" + std::to_string(n) + " = compute(" + std::to_string(n * 7 % 1000) + ");";
        line.resize(std::min<std::size_t>(30 + n % 60, bytes - written - 1), ' ');
        line += '\n';
        out << line;
        written += line.size();
    }
    return path;
}

struct SMeasure
{
    double ms;
    long peakMb;
};

template <class Work>
SMeasure Measure(Work work)
{
    ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    const auto start = Clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return {ms, (StatusKilobytes("VmHWM:") - before) / 1024};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until the condition holds.
template <class Condition>
bool PumpUntil(Condition done, double limitMs = 5000)
{
    const auto start = Clock::now();
    while (!done())
    {
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() > limitMs)
            return false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop->ProcessIdle();
    }
    return true;
}

struct STiming
{
    double median;
    double p99;
    double deliveryMedian; // until the control's key-down handler runs
};

// Real key presses into a control; each timed from the event until `shown`
// says it has taken effect; `reset` takes the effect away again.
template <class Shown, class Reset>
STiming Type(Display* display, wxScintilla* view, int count, Shown shown, Reset reset)
{
    view->SetFocus();
    const wxPoint centre = view->ClientToScreen(wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
    XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
    XSync(display, False);
    PumpUntil([] { return false; }, 200);
    view->GotoPos(view->GetLength() / 2);
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    Clock::time_point received;
    auto onKey = [&](wxKeyEvent& event) {
        received = Clock::now();
        event.Skip();
    };
    view->Bind(wxEVT_KEY_DOWN, onKey);
    std::vector<double> times, delivery;
    for (int i = 0; i < count; ++i)
    {
        reset();
        PumpUntil([&] { return !shown(); });
        const auto start = Clock::now();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        if (!PumpUntil(shown))
        {
            std::fprintf(stderr, "a key event did not reach the view\n");
            break;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        delivery.push_back(std::chrono::duration<double, std::milli>(received - start).count());
    }
    view->Unbind(wxEVT_KEY_DOWN, onKey);
    if (times.empty())
        return {-1, -1, -1};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], Median(delivery)};
}

// Until the view's tab shows the modification marker.
STiming TypeIntoView(Display* display, wxFlatNotebook* book, CScintillaView* view, int count)
{
    const size_t tab = static_cast<size_t>(book->GetPageIndex(view));
    book->SetSelection(tab);
    return Type(
        display, view, count, [&] { return book->GetPageText(tab).EndsWith(wxT("*")); },
        [&] {
            view->SetSavePoint();
            view->FixFlatNotebookTabTitle();
        });
}
}

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 300;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    if (!bench::StartToolkit("bench_suite", argv))
        return 1;
    bench::AnswerMessageBoxes();
    Display* display = XOpenDisplay(nullptr);
    // QM_BENCH_NO_SUITE set: the same runs without any plugin, to tell the
    // suite's share from the program's.
    wxString suite = wxT(QM_STAGE_DIR "/plugins/common");
    if (!std::getenv("QM_BENCH_NO_SUITE"))
        CPluginsRegistry::QueryInstance()->ScanPlugins(suite);
    const std::string folder = MakeFolder();
    const std::string big = MakeDocument(folder + "/big.c", megabytes * 1024 * 1024);
    const std::string small = MakeDocument(folder + "/small.c", 20 * 1024);
    CLuaInterpreterHolder::Instance();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxPoint(0, 0), wxSize(900, 700));
        auto* book = new wxFlatNotebook(frame, wxID_ANY);
        frame->Show();
        PumpUntil([] { return false; }, 300);
        CEditorManager editors;
        editors.Initialize(book);

        // Opening, three times each, taking turns; an untimed fill first, so
        // that neither side pays for the first use of the memory.
        auto* warmUp = new wxScintilla(book);
        FillBare(*warmUp, big);
        warmUp->Destroy();
        std::vector<double> bareMs, openMs, barePeak, openPeak;
        CScintillaView* view = nullptr;
        for (int run = 0; run < 3; ++run)
        {
            auto* bare = new wxScintilla(book);
            const SMeasure b = Measure([&] { FillBare(*bare, big); });
            bare->Destroy();
            if (view)
                editors.CloseFile(big);
            const SMeasure o = Measure([&] { editors.Open(wxString(big.c_str(), wxConvLibc)); });
            view = editors.GetCurrentScintillaView();
            bareMs.push_back(b.ms);
            openMs.push_back(o.ms);
            barePeak.push_back(static_cast<double>(b.peakMb));
            openPeak.push_back(static_cast<double>(o.peakMb));
        }
        const double bm = Median(bareMs), om = Median(openMs), bp = Median(barePeak), op = Median(openPeak);
        std::printf("open %zu MiB C-like file, median of 3\n", megabytes);
        std::printf("  bare control, 1 MiB chunks, undo off: %8.1f ms  peak +%5.0f MB\n", bm, bp);
        std::printf("  editor view through the suite:        %8.1f ms  peak +%5.0f MB\n", om, op);
        std::printf("  ratio time %.2f (goal <= 1.2)  memory %.2f (goal <= 1.1)\n", om / bm, op / bp);
        std::printf("  document %d bytes, lexer %d (0: plain text)\n", view->GetLength(), view->GetLexer());
        std::fflush(stdout);

        // Keystrokes.
        editors.Open(wxString(small.c_str(), wxConvLibc));
        CScintillaView* smallView = editors.GetCurrentScintillaView();
        // The floor: the same key events into a bare control of the small
        // file in a frame of its own, until the control counts as modified.
        auto* bareFrame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), wxSize(900, 700));
        auto* bare = new wxScintilla(bareFrame);
        bareFrame->Show();
        FillBare(*bare, small);
        const STiming f = Type(
            display, bare, keystrokes, [&] { return bare->GetModify(); }, [&] { bare->SetSavePoint(); });
        bareFrame->Destroy();
        PumpUntil([] { return false; }, 200);
        const STiming m = Type(
            display, smallView, keystrokes, [&] { return smallView->GetModify(); },
            [&] { smallView->SetSavePoint(); });
        std::printf("  (view until modified, no marker: median %.3f ms  p99 %.3f ms)\n", m.median, m.p99);
        const STiming s = TypeIntoView(display, book, smallView, keystrokes);
        const STiming l = TypeIntoView(display, book, view, keystrokes);
        std::printf("keystroke to modification marker, real key events, %d each\n", keystrokes);
        std::printf("  bare control (floor):         median %.3f ms  p99 %.3f ms  (key delivered after %.3f ms)\n", f.median, f.p99, f.deliveryMedian);
        std::printf("  small file (20 KiB C, lexed): median %.3f ms  p99 %.3f ms  (key delivered after %.3f ms)\n", s.median, s.p99, s.deliveryMedian);
        std::printf("  %zu MiB file:                  median %.3f ms  p99 %.3f ms  (key delivered after %.3f ms)\n", megabytes, l.median, l.p99, l.deliveryMedian);
        std::printf("  goal: median <= 3 ms, p99 <= 16 ms: %s\n",
                    s.median >= 0 && l.median >= 0 && std::max(s.median, l.median) <= 3 &&
                            std::max(s.p99, l.p99) <= 16
                        ? "met"
                        : "NOT met");
        smallView->SetSavePoint();
        view->SetSavePoint();
        frame->Destroy();
    }
    XCloseDisplay(display);
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
