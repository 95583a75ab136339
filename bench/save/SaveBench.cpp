// Usage: bench_save [megabytes [rounds [latin1]]]   (needs DISPLAY; defaults 200 MB, 7 rounds, UTF-8)
//
// What the user waits for when saving a large document: in the program's
// main frame with the bundled suite, a document freshly opened and edited by
// a real key, Ctrl+S typed as real key input (XTest), timed from the key
// until the tab is marked saved (its "*" gone): the shortcut, the suite's
// checks, its native save (the control's bytes written to a temporary file,
// synced, renamed over the file), the view's bookkeeping and the tab, the
// first save of the document each time. Against the bare write: the same
// bytes, as the file holds them, written from memory to a new file in one
// call, synced and renamed over another file of the same size in the
// folder. Rounds interleaved, each pair in turn order swapped; printed: the
// medians, the ratio of medians and the median of the paired ratios. With
// "latin1" the document is a Latin-1 file, saved back as Latin-1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include "app/MainFrm.h"
#include "base/ConfigManager.h"
#include "common/BenchToolkit.h"
#include "common/FakeKeys.h"
#include "common/LargeFile.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/PluginsRegistry.h"

namespace
{
using Clock = std::chrono::steady_clock;
using bench::PumpUntil;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Settle()
{
    PumpUntil([] { return false; }, 200);
}

std::string Document(std::size_t bytes, bool latin1)
{
    const std::string line = latin1 ? "int value = 1; /* caf\xE9 na\xEFve */ const char* text = \"a line of text\";\n"
                                    : "int value = 1; /* caf\xC3\xA9 \xE2\x82\xAC */ const char* text = \"a line of text\";\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    text.resize(bytes - 1);
    text += '\n';
    return text;
}

// The UI thread's processor time so far, in ms: on a machine whose disk
// others keep busy, what the wall times hide.
double ThreadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The processor time the last timed save took.
double g_cpuMs = 0;

bool WriteAll(int fd, const char* bytes, std::size_t length)
{
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The floor: the bytes written in one call, synced, renamed over the target.
double BareSave(const std::string& bytes, const std::string& target)
{
    const auto start = Clock::now();
    const double cpu = ThreadCpuMs();
    const std::string temp = target + ".bare";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    g_cpuMs = ThreadCpuMs() - cpu;
    return ok ? ms : -1;
}

using CKeys = bench::CFakeKeys;

bool Marked(CScintillaView* view)
{
    return view->GetTabText().EndsWith(wxT("*"));
}

// The document opened afresh and edited by a key; then Ctrl+S, timed until
// the tab's mark is gone. Negative when a step did not come.
double SaveInProgram(CMainFrm& frame, CKeys& keys, const std::string& path)
{
    CEditorManager* editors = frame.GetEditorManager();
    if (!editors->Open(wxString(path.c_str(), wxConvLibc)))
        return -1;
    CScintillaView* view = editors->GetCurrentScintillaView();
    Settle();
    view->SetFocus();
    keys.PointAt(view);
    Settle();
    view->GotoPos(0);
    keys.Tap(XK_x, false);
    double ms = -1;
    if (PumpUntil([&] { return Marked(view); }))
    {
        Settle();
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        keys.Tap(XK_s, true);
        if (PumpUntil([&] { return !Marked(view); }, 600000))
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        g_cpuMs = ThreadCpuMs() - cpu;
    }
    view->SetSavePoint();
    editors->CloseAll();
    Settle();
    return ms;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
}

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const bool latin1 = argc > 3 && std::strcmp(argv[3], "latin1") == 0;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    setenv("LUA_CPATH", QM_STAGE_DIR "/?.so;;", 0);
    if (!bench::StartProgram("bench_save", argv))
        return 1;
    bench::AnswerMessageBoxes();
    wxXmlResource::Get()->InitAllHandlers();
    if (!wxXmlResource::Get()->Load(wxT(QM_STAGE_DIR "/rc/menu.xrc")) ||
        !CConfigManager::PrepareSettingsFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml")))
        return 1;
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxT(QM_STAGE_DIR "/plugins/common"));
    const std::string folder = bench::MakeFolder();
    const std::string document = folder + "/document.c";
    const std::string bareTarget = folder + "/bare.c";
    const std::string text = Document(megabytes * 1000 * 1000, latin1);
    if (!WriteFile(document, text) || !WriteFile(bareTarget, text))
        return 1;
    CKeys keys;
    if (!keys.IsOk())
        return 1;
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    int failures = 0;
    {
        auto* frame = new CMainFrm(wxT("bench"));
        frame->SetSize(wxSize(1000, 760));
        frame->Show();
        frame->Raise();
        Settle();
        std::vector<double> bareMs, program, ratios, cpuRatios;
        for (int round = 0; round < rounds; ++round)
        {
            // The bytes the save is to write: the file grows by the key typed.
            const std::string bytes = "x" + FileBytes(document);
            double b = 0, p = 0, bc = 0, pc = 0;
            const auto bare = [&] {
                b = BareSave(bytes, bareTarget);
                bc = g_cpuMs;
            };
            const auto inProgram = [&] {
                p = SaveInProgram(*frame, keys, document);
                pc = g_cpuMs;
            };
            if (round % 2 == 0)
            {
                bare();
                inProgram();
            }
            else
            {
                inProgram();
                bare();
            }
            if (b < 0 || p < 0)
            {
                ++failures;
                std::fprintf(stderr, "round %d: a save failed\n", round + 1);
                continue;
            }
            bareMs.push_back(b);
            program.push_back(p);
            ratios.push_back(p / b);
            cpuRatios.push_back(pc / bc);
            std::printf("  round %d: bare %.1f ms (UI thread CPU %.0f ms), program %.1f ms (%.0f ms), ratio %.2f\n",
                        round + 1, b, bc, p, pc, p / b);
            std::fflush(stdout);
        }
        if (!bareMs.empty())
        {
            std::printf("%zu MB %s document, Ctrl+S typed until the tab is marked saved, %d rounds interleaved\n",
                        megabytes, latin1 ? "Latin-1" : "UTF-8", rounds);
            std::printf("  bare write of the same bytes, one call, fsync, rename: %8.1f ms\n", Median(bareMs));
            std::printf("  program: key to tab marked saved:                     %8.1f ms\n", Median(program));
            std::printf("  ratio of medians %.2f, median of paired ratios %.2f (goal <= 1.3)%s\n",
                        Median(program) / Median(bareMs), Median(ratios), failures ? "  (A SAVE FAILED)" : "");
            std::printf("  UI thread CPU time, median of paired ratios %.2f\n", Median(cpuRatios));
        }
        std::fflush(stdout);
        frame->Destroy();
        Settle();
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return failures == 0 ? 0 : 1;
}
