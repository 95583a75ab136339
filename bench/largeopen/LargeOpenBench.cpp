// Usage: bench_largeopen [mebibytes [rounds [latin1]]]   (needs DISPLAY; default 300 MiB, 7 rounds)
//
// What the user waits for when a large C file is opened as `-f` opens it:
// from the moment the open is asked of the program's main frame (the queued
// "open-file" action the command line posts) until the file's view has
// painted its whole text, through the frame, the bundled suite's loader
// (its native fill, the status line's progress with its paints), the tab
// and the set-up passes. Against the bare loader: a bare editing control in
// a frame of the same size, filled from C++ in 1 MiB chunks with undo
// collection and modification notifications off after one allocation for
// the whole text, timed until it has painted. Rounds interleaved, each pair
// in turn order swapped; printed: the medians, the ratio of medians, and
// the median of the paired ratios. With "latin1" the file holds Latin-1
// bytes (the control holds them as UTF-8; the bare loader takes the same
// file's bytes as they are).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
#include "common/LargeFile.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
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

std::string MakeText(const std::string& folder, int mebibytes, bool latin1)
{
    const std::string path = folder + "/large.c";
    bench::WriteCLikeFile(path, static_cast<std::size_t>(mebibytes) * bench::kChunk);
    if (latin1)
    {
        // A Latin-1 character on every line of comment.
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

double ShowBare(const std::string& path, const wxSize& size)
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
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_cost = Since(cost);
    frame->Destroy();
    Settle();
    return ms;
}

// As the command line opens a file: the action queued to the frame.
double ShowInProgram(CMainFrm& frame, const std::string& path, long length)
{
    CPaintWatch watch(length);
    const auto start = Clock::now();
    const SCost cost = ThreadCost();
    wxCommandEvent open(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
    open.SetEventObject(&frame);
    open.SetClientObject(new StartPageData(wxEmptyString, wxString(path.c_str(), wxConvLibc), wxT("open-file")));
    frame.GetEventHandler()->AddPendingEvent(open);
    PumpUntil([&] { return watch.Painted(); }, 600000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_cost = Since(cost);
    CEditorManager* editors = frame.GetEditorManager();
    if (CScintillaView* view = editors->GetCurrentScintillaView())
        view->SetSavePoint();
    editors->CloseAll();
    Settle();
    return ms;
}
}

int main(int argc, char** argv)
{
    const int mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const bool latin1 = argc > 3 && std::strcmp(argv[3], "latin1") == 0;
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
    const std::string folder = bench::MakeFolder();
    const std::string path = MakeText(folder, mebibytes, latin1);
    const long length = ControlLength(path, latin1);
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    {
        auto* frame = new CMainFrm(wxT("bench"));
        frame->SetSize(wxSize(1000, 760));
        frame->Show();
        Settle();
        const wxSize viewSize = frame->GetClientSize();
        std::vector<double> bare, program, ratios, cpuRatios;
        for (int round = 0; round < rounds; ++round)
        {
            double b = 0, p = 0;
            SCost bc, pc;
            const auto showBare = [&] {
                b = ShowBare(path, viewSize);
                bc = g_cost;
            };
            const auto showProgram = [&] {
                p = ShowInProgram(*frame, path, length);
                pc = g_cost;
            };
            if (round % 2 == 0)
            {
                showBare();
                showProgram();
            }
            else
            {
                showProgram();
                showBare();
            }
            bare.push_back(b);
            program.push_back(p);
            ratios.push_back(p / b);
            cpuRatios.push_back(pc.cpuMs / bc.cpuMs);
            std::printf("  round %d: bare %.1f ms (UI thread CPU %.0f ms, %ld faults), program %.1f ms (%.0f ms, %ld "
                        "faults), ratio %.2f\n",
                        round + 1, b, bc.cpuMs, bc.faults, p, pc.cpuMs, pc.faults, p / b);
            std::fflush(stdout);
        }
        std::printf("%d MiB %s C file, opened as -f opens it until its text is painted, %d rounds interleaved\n",
                    mebibytes, latin1 ? "Latin-1" : "UTF-8", rounds);
        std::printf("  bare loader (control filled from C++), median:   %9.1f ms\n", Median(bare));
        std::printf("  program's frame through the suite's loader:      %9.1f ms\n", Median(program));
        std::printf("  ratio of medians %.2f, median of paired ratios %.2f (goal <= 1.3)\n",
                    Median(program) / Median(bare), Median(ratios));
        std::printf("  UI thread CPU time, median of paired ratios %.2f\n", Median(cpuRatios));
        std::fflush(stdout);
        frame->Destroy();
        Settle();
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
