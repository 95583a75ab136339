// Usage: bench_largeopen [mebibytes [rounds]]   (needs DISPLAY; default 300 MiB, 3 rounds)
//
// Shown: a plain text file of the given size opened in the program's main
// frame through the bundled suite's loader (CEditorManager::Open, the
// suite's native fill, the status line's progress with its paints), timed
// until the view has painted the file, against the floor: a bare editing
// control in a frame of the same size, filled from C++ in 1 MiB chunks
// with undo collection and modification notifications off after one
// allocation for the whole text, timed until it has painted. Medians of
// the rounds, taking turns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "app/MainFrm.h"
#include "base/ConfigManager.h"
#include "common/BenchToolkit.h"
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

void Settle()
{
    PumpUntil([] { return false; }, 200);
}

// Set once the control has painted since Watch.
class CPaintWatch
{
public:
    void Watch(wxScintilla* control)
    {
        if (m_control)
            m_control->Unbind(wxEVT_SCI_PAINTED, &CPaintWatch::OnPainted, this);
        m_control = control;
        m_painted = false;
        if (m_control)
            m_control->Bind(wxEVT_SCI_PAINTED, &CPaintWatch::OnPainted, this);
    }
    bool Painted() const { return m_painted; }

private:
    void OnPainted(wxScintillaEvent& event)
    {
        m_painted = true;
        event.Skip();
    }

    wxScintilla* m_control = nullptr;
    bool m_painted = false;
};

std::string MakeText(const std::string& folder, int mebibytes)
{
    std::string block;
    while (block.size() + 80 <= bench::kChunk)
        block += "plain text of a large log file, one line after another, none of it special\n";
    block.resize(bench::kChunk, '.');
    block.back() = '\n';
    const std::string path = folder + "/large.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; file && i < mebibytes; ++i)
        std::fwrite(block.data(), 1, block.size(), file);
    if (file)
        std::fclose(file);
    return path;
}

double ShowBare(const std::string& path, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bare"), wxPoint(0, 0), size);
    auto* bare = new wxScintilla(frame);
    frame->Show();
    Settle();
    CPaintWatch watch;
    const auto start = Clock::now();
    watch.Watch(bare);
    bench::FillBare(*bare, path, static_cast<long>(std::ifstream(path, std::ios::ate).tellg() / 8));
    bare->Refresh();
    PumpUntil([&] { return watch.Painted(); }, 600000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    watch.Watch(nullptr);
    frame->Destroy();
    Settle();
    return ms;
}

double ShowInProgram(CMainFrm& frame, const std::string& path)
{
    CEditorManager* editors = frame.GetEditorManager();
    CPaintWatch watch;
    const auto start = Clock::now();
    editors->Open(wxString(path.c_str(), wxConvLibc));
    CScintillaView* view = editors->GetCurrentScintillaView();
    watch.Watch(view);
    view->Refresh();
    PumpUntil([&] { return watch.Painted(); }, 600000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    watch.Watch(nullptr);
    view->SetSavePoint();
    editors->CloseAll();
    Settle();
    return ms;
}
}

int main(int argc, char** argv)
{
    const int mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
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
    const std::string path = MakeText(folder, mebibytes);
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    {
        auto* frame = new CMainFrm(wxT("bench"));
        frame->SetSize(wxSize(1000, 760));
        frame->Show();
        Settle();
        const wxSize viewSize = frame->GetClientSize();
        // An untimed fill first, so that neither side pays for the first use
        // of the memory.
        ShowBare(path, viewSize);
        std::vector<double> bare, program;
        for (int round = 0; round < rounds; ++round)
        {
            bare.push_back(ShowBare(path, viewSize));
            program.push_back(ShowInProgram(*frame, path));
        }
        std::printf("%d MiB plain text file, open until painted, median of %d\n", mebibytes, rounds);
        std::printf("  bare control, one allocation, 1 MiB chunks:      %9.1f ms\n", Median(bare));
        std::printf("  program's frame through the suite's loader:      %9.1f ms\n", Median(program));
        std::printf("  ratio %.2f (goal <= 1.3)\n", Median(program) / Median(bare));
        std::fflush(stdout);
        frame->Destroy();
        Settle();
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
