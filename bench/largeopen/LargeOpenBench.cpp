// Usage: bench_largeopen [mebibytes [rounds [latin1|late|reload]]]   (needs DISPLAY; default 300 MiB, 7 rounds)
//
// What the user waits for when a large C file is opened as `-f` opens it:
// from the moment the open is asked of the program's main frame (the queued
// "open-file" action the command line posts) until the file's view has
// painted its whole text, through the frame, the bundled suite's loader
// (its native fill, the status line's progress with its paints), the tab
// and the set-up passes. Against the bare loader: a bare editing control in
// a frame of the same size, filled from C++ in 1 MiB chunks with undo
// collection and modification notifications off after one allocation for
// the whole text, timed until it has painted. Then the first key typed into
// each (real key input, XTest), timed from the key until the control has
// painted the text that holds it. Rounds interleaved, each pair in turn
// order swapped; printed: the medians, the ratio of medians, and the median
// of the paired ratios. With "latin1" the file holds Latin-1 bytes (the
// control holds them as UTF-8; the bare loader takes the same file's bytes
// as they are). With "late" the file is UTF-8 with one Latin-1 byte in its
// last MiB, so that the loader finds it Latin-1 only at its end; its open is
// also set beside the program's open of the same file without that byte.
// With "reload" each round opens the file in the program, then changes it
// on disk (a line appended) and reloads it as the reload question's Enter
// does, timed until the tab has painted the new text: the reload is set
// beside the open of the same file, in time, in the UI thread's processor
// time and in the process's peak memory (each measured from a peak reset
// just before it), and the steps of its progress are printed, so that the
// time of each half shows. Each such round runs in a program of its own, so
// that its open is a first open, as a file handed over to a running
// program is. Then Ctrl+Z (real key input) undoes the reload and Ctrl+Y
// redoes it, each timed until the tab has painted its text: both are set
// beside the reload, and their peak memory beside the open's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "app/MainFrm.h"
#include "base/ConfigManager.h"
#include "base/StartPageData.h"
#include "common/BenchToolkit.h"
#include "common/CLikeFile.h"
#include "common/FakeKeys.h"
#include "common/LargeFile.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/WorkProgress.h"
#include "pluginhost/PluginsRegistry.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using bench::PumpUntil;

// The UI thread's processor time and minor page faults so far: on a
// machine that others keep busy, what the wall times hide.
struct SCost
{
    double cpuMs = 0;
    long faults = 0;
};

SCost ThreadCost()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt};
}

SCost Since(const SCost& before)
{
    const SCost now = ThreadCost();
    return {now.cpuMs - before.cpuMs, now.faults - before.faults};
}

SCost g_cost;

void Settle()
{
    PumpUntil([] { return false; }, 200);
}

// Set once a control holding `length` bytes has painted.
class CPaintWatch : public wxEventFilter
{
public:
    explicit CPaintWatch(long length) : m_length(length) { wxEvtHandler::AddFilter(this); }
    ~CPaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    CPaintWatch(const CPaintWatch&) = delete;
    CPaintWatch& operator=(const CPaintWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SCI_PAINTED)
            if (auto* control = dynamic_cast<wxScintilla*>(event.GetEventObject()))
                m_painted = m_painted || control->GetLength() == m_length;
        return Event_Skip;
    }
    bool Painted() const { return m_painted; }

private:
    long m_length;
    bool m_painted = false;
};

enum class EText
{
    Utf8,
    Latin1,
    Late
};

// A Latin-1 character on every line of comment.
void PutLatin1InComments(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string block(bench::kChunk, '\0');
    for (std::streamoff at = 0; file.read(&block[0], bench::kChunk) || file.gcount() > 0; at += file.gcount())
    {
        const std::streamsize got = file.gcount();
        for (std::streamsize i = 0; i + 2 < got; ++i)
            if (block[static_cast<std::size_t>(i)] == '/' && block[static_cast<std::size_t>(i) + 1] == '*')
                block[static_cast<std::size_t>(i) + 2] = '\xE9';
        file.clear();
        file.seekp(at);
        file.write(block.data(), got);
        file.seekg(at + got);
    }
}

// Bytes written over the file's own at an offset (the file keeps its size).
void Overwrite(const std::string& path, std::streamoff at, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "late": a UTF-8 character near the start, so that the text has been
// handed over as UTF-8 when the Latin-1 byte near the end is met.
std::string MakeText(const std::string& folder, const char* name, int mebibytes, EText text)
{
    const std::string path = folder + "/" + name;
    const std::size_t bytes = static_cast<std::size_t>(mebibytes) * bench::kChunk;
    bench::WriteCLikeFile(path, bytes);
    if (text == EText::Latin1)
        PutLatin1InComments(path);
    else if (text == EText::Late)
    {
        Overwrite(path, 3, "\xC3\xA9");
        Overwrite(path, static_cast<std::streamoff>(bytes - bench::kChunk / 2), "\xE9");
    }
    return path;
}

long ControlLength(const std::string& path, bool latin1)
{
    std::ifstream in(path, std::ios::binary);
    long length = 0;
    std::vector<char> chunk(bench::kChunk);
    while (in.read(chunk.data(), bench::kChunk) || in.gcount() > 0)
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            length += latin1 && static_cast<unsigned char>(chunk[static_cast<std::size_t>(i)]) >= 0x80 ? 2 : 1;
    return length;
}

// What one open cost, and the first key typed after it.
struct SOpened
{
    double openMs = 0;
    SCost cost;
    double keyMs = 0;
    double keyCpuMs = 0;
};

// The first key into a control freshly shown: typed where the caret is,
// timed until the control has painted the text that holds it.
double FirstKey(bench::CFakeKeys& keys, wxScintilla& control, double& cpuMs)
{
    keys.PointAt(&control);
    control.SetFocus();
    Settle();
    CPaintWatch watch(control.GetLength() + 1);
    const auto start = Clock::now();
    const SCost cost = ThreadCost();
    keys.Tap(XK_x, false);
    PumpUntil([&] { return watch.Painted(); }, 600000);
    cpuMs = Since(cost).cpuMs;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's peak resident memory since the last reset, in MiB: the
// kernel resets it on a write of 5 to clear_refs.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The moments of a work's progress, as the status line hears them: when
// its steps passed each tenth of the whole.
class CStepTimes
{
public:
    CStepTimes() : m_shown(CWorkProgress::Listening())
    {
        s_times = this;
        CWorkProgress::Listen(&Heard);
    }
    ~CStepTimes()
    {
        s_times = nullptr;
        CWorkProgress::Listen(m_shown);
    }
    CStepTimes(const CStepTimes&) = delete;
    CStepTimes& operator=(const CStepTimes&) = delete;

    void Print(Clock::time_point start) const
    {
        std::printf("    steps:");
        for (const auto& [percent, at] : m_steps)
            std::printf(" %d%% %.0f ms", percent, std::chrono::duration<double, std::milli>(at - start).count());
        std::printf("\n");
    }

private:
    static void Heard(const SWorkStep& step)
    {
        auto& steps = s_times->m_steps;
        const int tenth = step.Percent() / 10 * 10;
        if (steps.empty() || steps.back().first < tenth)
            steps.emplace_back(tenth, Clock::now());
        if (s_times->m_shown)
            s_times->m_shown(step);
    }
    CWorkProgress::Listener m_shown;
    std::vector<std::pair<int, Clock::time_point>> m_steps;
    static inline CStepTimes* s_times = nullptr;
};

SOpened ShowBare(const std::string& path, const wxSize& size, bench::CFakeKeys& keys)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), size);
    auto* bare = new wxScintilla(frame);
    frame->Show();
    Settle();
    struct stat status{};
    ::stat(path.c_str(), &status);
    CPaintWatch watch(static_cast<long>(status.st_size));
    const auto start = Clock::now();
    const SCost cost = ThreadCost();
    bench::FillBare(*bare, path, static_cast<long>(status.st_size / 8));
    bare->Refresh();
    PumpUntil([&] { return watch.Painted(); }, 600000);
    SOpened opened;
    opened.openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    opened.cost = Since(cost);
    opened.keyMs = FirstKey(keys, *bare, opened.keyCpuMs);
    frame->Destroy();
    Settle();
    return opened;
}

// As the command line opens a file: the action queued to the frame.
SOpened ShowInProgram(CMainFrm& frame, const std::string& path, long length, bench::CFakeKeys& keys)
{
    CPaintWatch watch(length);
    const auto start = Clock::now();
    const SCost cost = ThreadCost();
    wxCommandEvent open(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
    open.SetEventObject(&frame);
    open.SetClientObject(new StartPageData(wxEmptyString, wxString(path.c_str(), wxConvLibc), wxT("open-file")));
    frame.GetEventHandler()->AddPendingEvent(open);
    PumpUntil([&] { return watch.Painted(); }, 600000);
    SOpened opened;
    opened.openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    opened.cost = Since(cost);
    CEditorManager* editors = frame.GetEditorManager();
    if (CScintillaView* view = editors->GetCurrentScintillaView())
    {
        opened.keyMs = FirstKey(keys, *view, opened.keyCpuMs);
        view->SetSavePoint();
    }
    editors->CloseAll();
    Settle();
    return opened;
}

struct SSeries
{
    std::vector<double> open, cpu, key, keyCpu;

    void Add(const SOpened& opened)
    {
        open.push_back(opened.openMs);
        cpu.push_back(opened.cost.cpuMs);
        key.push_back(opened.keyMs);
        keyCpu.push_back(opened.keyCpuMs);
    }
};

// The ratio of the medians and the median of the paired ratios; the goal,
// where there is one.
void PrintRatios(const char* what, const std::vector<double>& a, const std::vector<double>& b, const char* goal)
{
    std::vector<double> paired;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        paired.push_back(a[i] / b[i]);
    std::printf("  %s: ratio of medians %.2f, median of paired ratios %.2f", what, Median(a) / Median(b),
                Median(paired));
    if (goal)
        std::printf(" (goal <= %s)", goal);
    std::printf("\n");
}
struct SReloaded
{
    SOpened open;
    double openPeak = 0;
    double reloadMs = 0;
    SCost reloadCost;
    double reloadPeak = 0;
    double undoMs = 0;
    SCost undoCost;
    double undoPeak = 0;
    double redoMs = 0;
    SCost redoCost;
    double redoPeak = 0;
};

// The file opened as -f opens it, then changed on disk and reloaded as the
// reload question's Enter reloads it; each until its text is painted.
SReloaded OpenAndReload(CMainFrm& frame, const std::string& path, long length, bench::CFakeKeys& keys)
{
    SReloaded round;
    const auto timed = [](long painted, const std::function<void()>& work, SCost& cost, bool steps) {
        CPaintWatch watch(painted);
        std::optional<CStepTimes> times;
        if (steps)
            times.emplace();
        ResetPeak();
        const auto start = Clock::now();
        const SCost before = ThreadCost();
        work();
        PumpUntil([&] { return watch.Painted(); }, 600000);
        cost = Since(before);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (times)
            times->Print(start);
        return ms;
    };
    round.open.openMs = timed(length, [&] {
        wxCommandEvent open(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
        open.SetEventObject(&frame);
        open.SetClientObject(new StartPageData(wxEmptyString, wxString(path.c_str(), wxConvLibc), wxT("open-file")));
        frame.GetEventHandler()->AddPendingEvent(open);
    }, round.open.cost, false);
    round.openPeak = PeakMiB();
    Settle();
    const std::string line = "/* a line another program added */\n";
    std::ofstream(path, std::ios::app | std::ios::binary) << line;
    CEditorManager* editors = frame.GetEditorManager();
    CScintillaView* view = editors->GetCurrentScintillaView();
    if (!view)
        return round;
    const wxString reloaded = view->GetFileFullPath();
    round.reloadMs = timed(length + static_cast<long>(line.size()), [&] { editors->Reload({reloaded}); },
                           round.reloadCost, true);
    round.reloadPeak = PeakMiB();
    Settle();
    // Ctrl+Z gives the text before the reload back, Ctrl+Y the reloaded one.
    keys.PointAt(view);
    view->SetFocus();
    Settle();
    round.undoMs = timed(length, [&] { keys.Tap(XK_z, true); }, round.undoCost, true);
    round.undoPeak = PeakMiB();
    Settle();
    round.redoMs = timed(length + static_cast<long>(line.size()), [&] { keys.Tap(XK_y, true); }, round.redoCost, true);
    round.redoPeak = PeakMiB();
    view->SetSavePoint();
    editors->CloseAll();
    Settle();
    // The file as it was, for the next round.
    ::truncate(path.c_str(), static_cast<off_t>(length));
    return round;
}

// The figures of one round, as its process prints them for the run that
// started it.
const char kRoundLine[] = "ROUND";

// One round in a process of its own: the open is a first open, as the
// user's is (a file handed over to a program that runs), and the reload
// comes after it, in the same conditions. A process that ran earlier rounds
// keeps what they left (its heap, the interpreter's garbage), and its later
// opens slow: set beside them, a reload would look cheaper than it is.
int RunReloadRound(CMainFrm& frame, const std::string& path, long length, bench::CFakeKeys& keys)
{
    const SReloaded r = OpenAndReload(frame, path, length, keys);
    std::printf("  open %.1f ms (UI thread CPU %.0f ms, peak %.0f MiB), reload %.1f ms (%.0f ms, peak %.0f MiB), "
                "ratio %.2f; undo %.1f ms (%.0f ms, peak %.0f MiB), redo %.1f ms (%.0f ms, peak %.0f MiB)\n",
                r.open.openMs, r.open.cost.cpuMs, r.openPeak, r.reloadMs, r.reloadCost.cpuMs, r.reloadPeak,
                r.reloadMs / r.open.openMs, r.undoMs, r.undoCost.cpuMs, r.undoPeak, r.redoMs, r.redoCost.cpuMs,
                r.redoPeak);
    std::printf("%s %f %f %f %f %f %f %f %f %f %f %f %f\n", kRoundLine, r.open.openMs, r.open.cost.cpuMs, r.openPeak,
                r.reloadMs, r.reloadCost.cpuMs, r.reloadPeak, r.undoMs, r.undoCost.cpuMs, r.undoPeak, r.redoMs,
                r.redoCost.cpuMs, r.redoPeak);
    std::fflush(stdout);
    return 0;
}

// The rounds, each run by this program in a process of its own.
int RunReloads(const char* program, const std::string& path, int mebibytes, int rounds)
{
    enum
    {
        Open,
        OpenCpu,
        OpenPeak,
        Reload,
        ReloadCpu,
        ReloadPeak,
        Undo,
        UndoCpu,
        UndoPeak,
        Redo,
        RedoCpu,
        RedoPeak,
        Figures
    };
    std::vector<std::vector<double>> f(Figures);
    for (int i = 0; i < rounds; ++i)
    {
        const std::string command =
            "'" + std::string(program) + "' " + std::to_string(mebibytes) + " 1 reload-round '" + path + "'";
        FILE* round = popen(command.c_str(), "r");
        if (!round)
            return 1;
        std::printf("  round %d:\n", i + 1);
        char line[1024];
        while (std::fgets(line, sizeof line, round))
        {
            if (std::strncmp(line, kRoundLine, std::strlen(kRoundLine)) != 0)
            {
                std::fputs(line, stdout);
                continue;
            }
            double v[Figures] = {};
            std::sscanf(line + std::strlen(kRoundLine), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &v[0],
                        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
            for (int k = 0; k < Figures; ++k)
                f[k].push_back(v[k]);
        }
        std::fflush(stdout);
        if (pclose(round) != 0 || f[Open].size() != static_cast<std::size_t>(i + 1))
        {
            std::printf("round %d failed\n", i + 1);
            return 1;
        }
    }
    std::printf("%d MiB UTF-8 C file, opened as -f opens it in a program of its own, then changed on disk and "
                "reloaded, %d rounds\n",
                mebibytes, rounds);
    std::printf("  open, median:                                    %9.1f ms\n", Median(f[Open]));
    std::printf("  reload, median:                                  %9.1f ms\n", Median(f[Reload]));
    PrintRatios("reload against open", f[Reload], f[Open], "2");
    PrintRatios("UI thread CPU time", f[ReloadCpu], f[OpenCpu], nullptr);
    std::printf("  peak memory: open %.0f MiB, reload %.0f MiB (medians)\n", Median(f[OpenPeak]),
                Median(f[ReloadPeak]));
    PrintRatios("peak memory", f[ReloadPeak], f[OpenPeak], "2.5");
    std::printf("  undo (Ctrl+Z), median: %9.1f ms; redo (Ctrl+Y), median: %9.1f ms\n", Median(f[Undo]),
                Median(f[Redo]));
    PrintRatios("undo against reload", f[Undo], f[Reload], "1");
    PrintRatios("redo against reload", f[Redo], f[Reload], "1");
    PrintRatios("undo's UI thread CPU against reload's", f[UndoCpu], f[ReloadCpu], nullptr);
    PrintRatios("redo's UI thread CPU against reload's", f[RedoCpu], f[ReloadCpu], nullptr);
    std::printf("  peak memory: undo %.0f MiB, redo %.0f MiB (medians)\n", Median(f[UndoPeak]), Median(f[RedoPeak]));
    PrintRatios("undo's peak memory against open's", f[UndoPeak], f[OpenPeak], "2.5");
    PrintRatios("redo's peak memory against open's", f[RedoPeak], f[OpenPeak], "2.5");
    std::fflush(stdout);
    return 0;
}

// The files of the round opened by the bare loader and by the program, in
// turn (with "late", also the one with its late byte), and the first key
// typed into each.
void RunOpens(CMainFrm& frame, const std::string& path, long length, const std::string& latePath, long lateLength,
              EText text, int mebibytes, int rounds, bench::CFakeKeys& keys)
{
    const bool late = !latePath.empty();
    const wxSize viewSize = frame.GetClientSize();
    SSeries bare, program, lateOpen;
    std::vector<double> cpuRatios;
    for (int round = 0; round < rounds; ++round)
    {
        SOpened b, p, l;
        std::vector<std::function<void()>> turns = {
            [&] { b = ShowBare(path, viewSize, keys); },
            [&] { p = ShowInProgram(frame, path, length, keys); },
        };
        if (late)
            turns.push_back([&] { l = ShowInProgram(frame, latePath, lateLength, keys); });
        if (round % 2 == 1)
            std::reverse(turns.begin(), turns.end());
        for (const auto& turn : turns)
            turn();
        bare.Add(b);
        program.Add(p);
        cpuRatios.push_back(p.cost.cpuMs / b.cost.cpuMs);
        std::printf("  round %d: bare %.1f ms (UI thread CPU %.0f ms, %ld faults), program %.1f ms (%.0f ms, %ld "
                    "faults), ratio %.2f; first key: bare %.1f ms (%.0f ms), program %.1f ms (%.0f ms)",
                    round + 1, b.openMs, b.cost.cpuMs, b.cost.faults, p.openMs, p.cost.cpuMs, p.cost.faults,
                    p.openMs / b.openMs, b.keyMs, b.keyCpuMs, p.keyMs, p.keyCpuMs);
        if (late)
        {
            lateOpen.Add(l);
            std::printf("; late byte: %.1f ms (%.0f ms), %.2f of the plain open", l.openMs, l.cost.cpuMs,
                        l.openMs / p.openMs);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("%d MiB %s C file, opened as -f opens it until its text is painted, %d rounds interleaved\n",
                mebibytes, text == EText::Latin1 ? "Latin-1" : "UTF-8", rounds);
    std::printf("  bare loader (control filled from C++), median:   %9.1f ms\n", Median(bare.open));
    std::printf("  program's frame through the suite's loader:      %9.1f ms\n", Median(program.open));
    PrintRatios("open", program.open, bare.open, "1.3");
    std::printf("  UI thread CPU time, median of paired ratios %.2f\n", Median(cpuRatios));
    std::printf("First key typed into the freshly opened file until it is painted\n");
    std::printf("  bare control, median:                            %9.1f ms\n", Median(bare.key));
    std::printf("  program's view, median:                          %9.1f ms\n", Median(program.key));
    PrintRatios("first key", program.key, bare.key, "2");
    PrintRatios("first key's UI thread CPU time", program.keyCpu, bare.keyCpu, nullptr);
    if (late)
    {
        std::printf("The same file with one Latin-1 byte in its last MiB (opened as Latin-1)\n");
        std::printf("  program's frame through the suite's loader:      %9.1f ms\n", Median(lateOpen.open));
        PrintRatios("against the plain open", lateOpen.open, program.open, "2");
        PrintRatios("against the bare loader", lateOpen.open, bare.open, nullptr);
    }
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    const int mebibytes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const char* kind = argc > 3 ? argv[3] : "";
    const bool reloads = std::strcmp(kind, "reload") == 0;
    const bool reloadRound = std::strcmp(kind, "reload-round") == 0;
    if (reloads)
    {
        // The file is made here; each round runs in a program of its own.
        const std::string folder = bench::MakeFolder();
        const std::string path = MakeText(folder, "large.c", mebibytes, EText::Utf8);
        const int status = RunReloads(argv[0], path, mebibytes, rounds);
        std::system(("rm -rf '" + folder + "'").c_str());
        return status;
    }
    const EText text = std::strcmp(kind, "latin1") == 0 ? EText::Latin1
                       : std::strcmp(kind, "late") == 0 ? EText::Late
                                                        : EText::Utf8;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    setenv("LUA_CPATH", QM_STAGE_DIR "/?.so;;", 0);
    if (!bench::StartProgram("bench_largeopen", argv))
        return 1;
    bench::AnswerMessageBoxes();
    // QM_BENCH_NO_PROGRESS set: the same runs with the status line's
    // progress never shown, to tell its share.
    if (std::getenv("QM_BENCH_NO_PROGRESS"))
        TestHooks().workProgressDelay = std::chrono::hours(1);
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxT(QM_STAGE_DIR "/rc/menu.xrc")) ||
        !CConfigManager::PrepareSettingsFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml")))
        return 1;
    wxString suite = wxT(QM_STAGE_DIR "/plugins/common");
    CPluginsRegistry::QueryInstance()->ScanPlugins(suite);
    const std::string folder = reloadRound ? std::string() : bench::MakeFolder();
    const bool late = text == EText::Late;
    // With "late", the bare loader and the plain open take the file without
    // its late byte.
    const std::string path =
        reloadRound && argc > 4 ? std::string(argv[4]) : MakeText(folder, "large.c", mebibytes, late ? EText::Utf8 : text);
    const long length = ControlLength(path, text == EText::Latin1);
    const std::string latePath = late ? MakeText(folder, "late.c", mebibytes, EText::Late) : std::string();
    const long lateLength = late ? ControlLength(latePath, true) : 0;
    bench::CFakeKeys keys;
    if (!keys.IsOk())
        return 1;
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    {
        auto* frame = new CMainFrm(wxT("bench"));
        frame->SetSize(wxSize(1000, 760));
        frame->Show();
        Settle();
        if (reloadRound)
            RunReloadRound(*frame, path, length, keys);
        else
            RunOpens(*frame, path, length, latePath, lateLength, text, mebibytes, rounds, keys);
        frame->Destroy();
        Settle();
    }
    if (!folder.empty())
        std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
