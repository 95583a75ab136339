// Usage: bench_suite [keystrokes [rounds]]   (needs DISPLAY; 1 round is a smoke run)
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
//
// Background styling: from the moment the 45 MiB view is shown until its
// styles reach the end of the text, wall time and the process's CPU time,
// against the floor's whole-document lex of the same file in a bare control
// (C lexer, folding on). Keys typed near the top of the 45 MiB view while it
// still styles, against the same keys once it is styled. The first key typed
// into the freshly opened 45 MiB view, against a bare control filled with
// room for edits (an eighth of the text). Medians of the rounds, taking
// turns.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Status
#undef Bool

#include <algorithm>
#include <chrono>
#include <ctime>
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
#include "common/CLikeFile.h"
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

std::string MakeDocument(const std::string& path, std::size_t bytes)
{
    bench::WriteCLikeFile(path, bytes);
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

using bench::PumpUntil;

struct STiming
{
    double median;
    double p99;
    double deliveryMedian; // until the control's key-down handler runs
};

// The process's CPU time in milliseconds.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Where keys go: the middle of the text, or near its top (a line on the first screen).
enum class EWhere
{
    Middle,
    Top
};

// Real key presses into a control; each timed from the event until `shown`
// says it has taken effect; `reset` takes the effect away again. `more`
// says whether to go on before each key.
template <class Shown, class Reset, class More>
STiming Type(Display* display, wxScintilla* view, int count, Shown shown, Reset reset, EWhere where, More more)
{
    view->SetFocus();
    const wxPoint centre = view->ClientToScreen(wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
    XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
    XSync(display, False);
    PumpUntil([] { return false; }, 200);
    view->GotoPos(where == EWhere::Middle ? view->GetLength() / 2 : view->PositionFromLine(10));
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    Clock::time_point received;
    auto onKey = [&](wxKeyEvent& event) {
        received = Clock::now();
        event.Skip();
    };
    view->Bind(wxEVT_KEY_DOWN, onKey);
    std::vector<double> times, delivery;
    for (int i = 0; i < count && more(); ++i)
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
template <class More>
STiming TypeUntilPainted(Display* display, wxScintilla* control, SPaintWatch& watch, int count, EWhere where,
                         More more)
{
    return Type(
        display, control, count, [&] { return control->GetModify() && watch.Painted(); },
        [&] {
            // Paints still due from the last key come before the next one,
            // and the toolkit's frame clock, which spaces paints by a
            // display refresh, is idle again when the key comes.
            PumpUntil([] { return false; }, 40);
            watch.Watch(control);
        },
        where, more);
}

STiming TypeUntilPainted(Display* display, wxScintilla* control, SPaintWatch& watch, int count)
{
    return TypeUntilPainted(display, control, watch, count, EWhere::Middle, [] { return true; });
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

int g_rounds = 3;

// Opens the file in a view of its own (closing the one left from before) and
// waits until the view has painted it.
CScintillaView* OpenShown(CEditorManager& editors, SPaintWatch& watch, const std::string& path, CScintillaView* view)
{
    if (view)
        editors.CloseFile(path);
    PumpUntil([] { return false; }, 100);
    watch.Watch(nullptr);
    editors.Open(wxString(path.c_str(), wxConvLibc));
    view = editors.GetCurrentScintillaView();
    watch.Watch(view);
    view->Refresh();
    PumpUntil([&] { return watch.Painted(); }, 60000);
    return view;
}

// Median of the rounds of each, taking turns; the view is left open.
SShown ShowFile(CEditorManager& editors, SPaintWatch& watch, const std::string& path, bool lexed,
                CScintillaView*& view)
{
    std::vector<double> bareMs, viewMs, barePeak, viewPeak;
    long length = 0;
    for (int run = 0; run < g_rounds; ++run)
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
    std::printf("%s, open until painted, median of %d\n", what, g_rounds);
    std::printf("  bare control, 1 MiB chunks, undo and notifications off: %8.1f ms  peak +%5.0f MB\n", s.bareMs,
                s.barePeak);
    std::printf("  editor view through the suite:                          %8.1f ms  peak +%5.0f MB\n", s.viewMs,
                s.viewPeak);
    std::printf("  ratio time %.2f (goal <= 1.2)  memory %.2f (goal <= 1.1)\n", s.viewMs / s.bareMs,
                s.viewPeak / std::max(1.0, s.barePeak));
    std::printf("  document %d bytes, lexer %d (1: none, 0: plain container)\n", view->GetLength(), view->GetLexer());
    std::fflush(stdout);
}

struct SWork
{
    double ms, cpuMs;
};

// The floor of background styling: the whole text lexed at once in a bare
// control, with the view's lexer and folding properties.
SWork LexBare(const std::string& path, wxScintilla& view)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), wxSize(900, 700));
    auto* bare = new wxScintilla(frame);
    frame->Show();
    FillBare(*bare, path);
    bare->SetLexer(view.GetLexer());
    bare->SetKeyWords(0, wxT("int return if else while for struct"));
    for (const wxChar* key : {wxT("fold"), wxT("fold.comment"), wxT("fold.compact"), wxT("fold.preprocessor"),
                              wxT("fold.at.else"), wxT("lexer.cpp.track.preprocessor"), wxT("styling.within.preprocessor")})
    {
        if (!view.GetProperty(key).empty())
            bare->SetProperty(key, view.GetProperty(key));
    }
    PumpUntil([] { return false; }, 200);
    // The lexing alone: no notification of its style and fold changes.
    bare->SetModEventMask(0);
    const double cpu = CpuMs();
    const auto start = Clock::now();
    bare->Colourise(0, -1);
    const SWork work{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpu};
    frame->Destroy();
    PumpUntil([] { return false; }, 100);
    return work;
}

// The view opened afresh and shown, then every idle pass until its styles
// reach the end of the text.
SWork StyleInBackground(CEditorManager& editors, SPaintWatch& watch, const std::string& path, CScintillaView*& view)
{
    view = OpenShown(editors, watch, path, view);
    const double cpu = CpuMs();
    const auto start = Clock::now();
    PumpUntil([&] { return view->GetEndStyled() >= view->GetLength(); }, 300000);
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpu};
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
    g_rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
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

        // Background styling against the floor's lex of the whole text.
        {
            std::vector<double> bareMs, bareCpu, viewMs, viewCpu;
            for (int run = 0; run < g_rounds; ++run)
            {
                const SWork b = LexBare(lexed, *lexedView);
                const SWork v = StyleInBackground(editors, watch, lexed, lexedView);
                bareMs.push_back(b.ms);
                bareCpu.push_back(b.cpuMs);
                viewMs.push_back(v.ms);
                viewCpu.push_back(v.cpuMs);
            }
            const double bc = Median(bareCpu), vc = Median(viewCpu);
            std::printf("45 MiB C file styled to its end after it was shown, median of %d\n", g_rounds);
            std::printf("  bare control, whole text lexed at once: %8.1f ms  CPU %8.1f ms\n", Median(bareMs), bc);
            std::printf("  editor view, styled in idle time:       %8.1f ms  CPU %8.1f ms\n", Median(viewMs), vc);
            std::printf("  ratio CPU %.2f (goal <= 1.3), time %.2f\n", vc / bc, Median(viewMs) / Median(bareMs));
            std::fflush(stdout);
        }

        // Keys near the top while the view still styles the rest, then the
        // same once it is styled.
        {
            lexedView = OpenShown(editors, watch, lexed, lexedView);
            const STiming during = TypeUntilPainted(display, lexedView, watch, keystrokes, EWhere::Top,
                                                    [&] { return lexedView->GetEndStyled() < lexedView->GetLength(); });
            PumpUntil([&] { return lexedView->GetEndStyled() >= lexedView->GetLength(); }, 300000);
            const STiming after =
                TypeUntilPainted(display, lexedView, watch, keystrokes, EWhere::Top, [] { return true; });
            std::printf("keystroke to painted change near the top of the 45 MiB file\n");
            PrintKeys("while it styles in idle time:", during);
            PrintKeys("once it is styled:", after);
            std::printf("  ratio median %.2f (goal <= 1.2)\n", during.median / after.median);
            std::fflush(stdout);
        }

        // The first key into the freshly opened file.
        {
            std::vector<double> bareMs, viewMs;
            for (int run = 0; run < g_rounds; ++run)
            {
                auto* bareFrame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), wxSize(900, 700));
                auto* bare = new wxScintilla(bareFrame);
                bareFrame->Show();
                FillBare(*bare, lexed, static_cast<long>(lexedView->GetLength() / 8));
                bare->SetLexer(wxSTC_LEX_CPP);
                {
                    SPaintWatch bareWatch(bare);
                    bareMs.push_back(
                        TypeUntilPainted(display, bare, bareWatch, 1, EWhere::Top, [] { return true; }).median);
                }
                bareFrame->Destroy();
                PumpUntil([] { return false; }, 100);
                lexedView->SetSavePoint();
                lexedView = OpenShown(editors, watch, lexed, lexedView);
                viewMs.push_back(
                    TypeUntilPainted(display, lexedView, watch, 1, EWhere::Top, [] { return true; }).median);
            }
            std::printf("first key into the freshly opened 45 MiB file, until painted, median of %d\n", g_rounds);
            std::printf("  bare control allocated with an eighth more room: %8.1f ms\n", Median(bareMs));
            std::printf("  editor view through the suite:                   %8.1f ms  ratio %.2f\n", Median(viewMs),
                        Median(viewMs) / Median(bareMs));
            std::fflush(stdout);
        }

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
