// Usage: bench_suite [keystrokes]   (needs DISPLAY)
//
// Shown: CEditorManager::Open of a generated C file through the bundled
// suite, timed until the view has painted the file, for a 45 MiB file (below
// the suite's large-file size: lexed) and a 50 MiB one (above it: plain),
// against the floor: a bare editing control in a frame of the same size,
// filled from C++ in 1 MiB chunks with undo collection and modification
// notifications off (with the C lexer for the lexed file), timed until it
// has painted. Time and peak resident memory, medians of three, taking
// turns.
//
// Keystrokes: real key events (XTest), each timed from the moment the event
// is sent until the control that takes it has painted the change, for the
// bare control and for editor views of a small and of the 45 MiB lexed
// file. Median and 99th percentile.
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
#include "base/MessageBox.h"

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

// A control's paint notifications: set once the control has painted since
// the flag was last cleared.
class SPaintWatch
{
public:
    explicit SPaintWatch(wxWindow* source) : m_source(source)
    {
        m_source->Bind(wxEVT_SCI_PAINTED, &SPaintWatch::OnPainted, this);
    }
    ~SPaintWatch() { m_source->Unbind(wxEVT_SCI_PAINTED, &SPaintWatch::OnPainted, this); }

    void Watch(wxScintilla* control)
    {
        m_control = control;
        m_painted = false;
    }
    bool Painted() const { return m_painted; }

private:
    void OnPainted(wxScintillaEvent& event)
    {
        if (event.GetEventObject() == m_control)
            m_painted = true;
        event.Skip();
    }

    wxWindow* m_source;
    wxScintilla* m_control = nullptr;
    bool m_painted = false;
};

// Keys into the control, each until the control has painted it. The
// document stays modified from the first key on, as in real typing: the
// tab's marker is set once, not at every key.
STiming TypeUntilPainted(Display* display, wxScintilla* control, SPaintWatch& watch, int count)
{
    return Type(
        display, control, count, [&] { return control->GetModify() && watch.Painted(); },
        [&] {
            // Paints still due from the last key come before the next one,
            // and the toolkit's frame clock, which spaces paints by a
            // display refresh, is idle again when the key comes.
            PumpUntil([] { return false; }, 40);
            watch.Watch(control);
        });
}

// The bare floor: a control in a frame of the editor's size, filled and
// painted.
SMeasure ShowBare(const std::string& path, bool lexed, long& length)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), wxSize(900, 700));
    auto* bare = new wxScintilla(frame);
    frame->Show();
    PumpUntil([] { return false; }, 200);
    if (lexed)
    {
        bare->SetLexer(wxSTC_LEX_CPP);
        bare->SetKeyWords(0, wxT("int return if else while for struct"));
    }
    SMeasure m;
    {
        SPaintWatch watch(bare);
        m = Measure([&] {
            watch.Watch(bare);
            FillBare(*bare, path);
            bare->Refresh();
            PumpUntil([&] { return watch.Painted(); }, 60000);
        });
    }
    length = bare->GetLength();
    frame->Destroy();
    PumpUntil([] { return false; }, 100);
    return m;
}

struct SShown
{
    double bareMs, viewMs, barePeak, viewPeak;
};

// Median of three of each, taking turns; the view is left open.
SShown ShowFile(CEditorManager& editors, SPaintWatch& watch, const std::string& path, bool lexed,
                CScintillaView*& view)
{
    std::vector<double> bareMs, viewMs, barePeak, viewPeak;
    long length = 0;
    for (int run = 0; run < 3; ++run)
    {
        const SMeasure b = ShowBare(path, lexed, length);
        if (view)
            editors.CloseFile(path);
        PumpUntil([] { return false; }, 100);
        const SMeasure o = Measure([&] {
            watch.Watch(nullptr);
            editors.Open(wxString(path.c_str(), wxConvLibc));
            view = editors.GetCurrentScintillaView();
            watch.Watch(view);
            view->Refresh();
            PumpUntil([&] { return watch.Painted(); }, 60000);
        });
        bareMs.push_back(b.ms);
        viewMs.push_back(o.ms);
        barePeak.push_back(static_cast<double>(b.peakMb));
        viewPeak.push_back(static_cast<double>(o.peakMb));
    }
    return {Median(bareMs), Median(viewMs), Median(barePeak), Median(viewPeak)};
}

void PrintShown(const char* what, const SShown& s, CScintillaView* view)
{
    std::printf("%s, open until painted, median of 3\n", what);
    std::printf("  bare control, 1 MiB chunks, undo and notifications off: %8.1f ms  peak +%5.0f MB\n", s.bareMs,
                s.barePeak);
    std::printf("  editor view through the suite:                          %8.1f ms  peak +%5.0f MB\n", s.viewMs,
                s.viewPeak);
    std::printf("  ratio time %.2f (goal <= 1.2)  memory %.2f (goal <= 1.1)\n", s.viewMs / s.bareMs,
                s.viewPeak / std::max(1.0, s.barePeak));
    std::printf("  document %d bytes, lexer %d (1: none, 0: plain container)\n", view->GetLength(), view->GetLexer());
    std::fflush(stdout);
}

void PrintKeys(const char* what, const STiming& t)
{
    std::printf("  %-34s median %7.3f ms  p99 %7.3f ms  (key delivered after %.3f ms)\n", what, t.median, t.p99,
                t.deliveryMedian);
}
}

int main(int argc, char** argv)
{
    const int keystrokes = argc > 1 ? std::atoi(argv[1]) : 300;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    if (!bench::StartProgram("bench_suite", argv))
        return 1;
    bench::AnswerMessageBoxes();
    Display* display = XOpenDisplay(nullptr);
    // QM_BENCH_NO_SUITE set: the same runs without any plugin, to tell the
    // suite's share from the program's.
    wxString suite = wxT(QM_STAGE_DIR "/plugins/common");
    if (!std::getenv("QM_BENCH_NO_SUITE"))
        CPluginsRegistry::QueryInstance()->ScanPlugins(suite);
    const std::string folder = MakeFolder();
    const std::string lexed = MakeDocument(folder + "/lexed.c", 45 * 1024 * 1024);
    const std::string plain = MakeDocument(folder + "/plain.c", 50 * 1024 * 1024);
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
        SPaintWatch watch(book);

        // An untimed fill first, so that neither side pays for the first use
        // of the memory.
        long length = 0;
        ShowBare(plain, false, length);
        CScintillaView* lexedView = nullptr;
        CScintillaView* plainView = nullptr;
        const SShown l = ShowFile(editors, watch, lexed, true, lexedView);
        PrintShown("45 MiB C file (lexed)", l, lexedView);
        const SShown p = ShowFile(editors, watch, plain, false, plainView);
        PrintShown("50 MiB C file (above the large-file size: plain)", p, plainView);

        // Keystrokes, once the lexed file is styled to its end.
        const auto styling = Clock::now();
        PumpUntil([&] { return lexedView->GetEndStyled() >= lexedView->GetLength(); }, 120000);
        std::printf("45 MiB file styled to its end in idle time %.0f ms after it was shown\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - styling).count());
        editors.Open(wxString(small.c_str(), wxConvLibc));
        CScintillaView* smallView = editors.GetCurrentScintillaView();
        auto* bareFrame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), wxSize(900, 700));
        auto* bare = new wxScintilla(bareFrame);
        bareFrame->Show();
        FillBare(*bare, small);
        bare->SetLexer(wxSTC_LEX_CPP);
        {
            STiming f;
            {
                SPaintWatch bareWatch(bare);
                f = TypeUntilPainted(display, bare, bareWatch, keystrokes);
            }
            std::printf("keystroke to painted change, real key events, %d each\n", keystrokes);
            PrintKeys("bare control (floor), small file:", f);
            bareFrame->Destroy();
            PumpUntil([] { return false; }, 200);
            book->SetSelection(static_cast<size_t>(book->GetPageIndex(smallView)));
            const STiming s = TypeUntilPainted(display, smallView, watch, keystrokes);
            PrintKeys("small file (20 KiB C, lexed):", s);
            book->SetSelection(static_cast<size_t>(book->GetPageIndex(lexedView)));
            const STiming m = TypeUntilPainted(display, lexedView, watch, keystrokes);
            PrintKeys("45 MiB C file (lexed):", m);
            std::printf("  ratio median small %.2f, 45 MiB %.2f (goal <= 1.2); p99 goal <= 16 ms: %s\n",
                        s.median / f.median, m.median / f.median,
                        std::max(s.p99, m.p99) <= 16 ? "met" : "NOT met");
        }
        smallView->SetSavePoint();
        lexedView->SetSavePoint();
        plainView->SetSavePoint();
        frame->Destroy();
    }
    XCloseDisplay(display);
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
