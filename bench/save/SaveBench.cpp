// Usage: bench_save [megabytes [rounds]]   (needs DISPLAY; defaults 200 and 3)
//
// A document of that size (UTF-8 text), opened and edited through the
// bundled suite, saved by the editor view (the suite's save point, its
// native save: the control's bytes written to a temporary file, synced and
// renamed over the file), against the floor: the same bytes taken straight
// from the control and written to a new file beside it in one call, synced
// and renamed over another file of the folder. Wall time, medians of the
// rounds, taking turns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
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

namespace
{
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work>
double TimeMs(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WriteDocument(const std::string& path, std::size_t bytes)
{
    std::string line = "int value = 1; /* caf\xC3\xA9 \xE2\x82\xAC */ const char* text = \"a line of text\";\n";
    std::string block;
    while (block.size() < 4 * 1024 * 1024)
        block += line;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
}

// The floor: the bytes written in one call, synced, renamed over the target.
bool BareSave(const char* bytes, std::size_t length, const std::string& target)
{
    const std::string temp = target + ".bare";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == length && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(temp.c_str(), target.c_str()) == 0;
}

void Pump()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop->Pending())
        loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
}
}

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    if (!bench::StartProgram("bench_save", argv))
        return 1;
    bench::AnswerMessageBoxes();
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxT(QM_STAGE_DIR "/plugins/common"));
    const std::string folder = bench::MakeFolder();
    const std::string document = folder + "/document.txt";
    const std::string bare = folder + "/bare.txt";
    WriteDocument(document, megabytes * 1000 * 1000);
    CLuaInterpreterHolder::Instance();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    int failures = 0;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxPoint(0, 0), wxSize(900, 700));
        auto* book = new wxFlatNotebook(frame, wxID_ANY);
        frame->Show();
        Pump();
        CEditorManager editors;
        editors.Initialize(book);
        editors.Open(wxString(document.c_str(), wxConvLibc));
        CScintillaView* view = editors.GetCurrentScintillaView();
        view->DocumentEnd();
        view->AddText(wxT("edited\n"));
        // An untimed save first, so that neither side pays for the first
        // use of the disk's room.
        failures += !view->Save();
        std::vector<double> bareMs, saveMs;
        for (int round = 0; round < rounds; ++round)
        {
            const char* bytes = view->GetCharacterPointer();
            const auto length = static_cast<std::size_t>(view->GetLength());
            bareMs.push_back(TimeMs([&] { failures += !BareSave(bytes, length, bare); }));
            saveMs.push_back(TimeMs([&] { failures += !view->Save(); }));
            Pump();
        }
        const double b = Median(bareMs), s = Median(saveMs);
        std::printf("%zu MB UTF-8 document, save until synced and renamed, median of %d\n", megabytes, rounds);
        std::printf("  bare write of the control's bytes, one call, fsync, rename: %8.1f ms\n", b);
        std::printf("  editor view's save through the suite (native save):        %8.1f ms\n", s);
        std::printf("  ratio %.2f (goal <= 1.3)%s\n", s / b, failures ? "  (A SAVE FAILED)" : "");
        std::fflush(stdout);
        view->SetSavePoint();
        frame->Destroy();
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return failures == 0 ? 0 : 1;
}
