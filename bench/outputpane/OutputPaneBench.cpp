// Output pane views against bare controls, ratios measured in one run:
//  - Plugins Output: AppendLog of 100,000 lines (with the idle turn that
//    scrolls) against a bare editing control appending the same lines.
//    Goal: at most 1.3x.
//  - Build Log: one output-line event with one trivial "onnotify" extension
//    against a bare append of the line to the program's editing control.
//    Goal: at most 1.2x.
//  - Candidate list: one filter keystroke over 20,000 candidates against one
//    wxListBox::Set of the same matches, on a list box of the same style.
//    Goal: at most 1.2x.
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
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include "common/BenchToolkit.h"
#include "panes/BuildLogView.h"
#include "panes/ContextCandidate.h"
#include "panes/PluginsOutput.h"
#include "editor/wxScintilla.h"
#include "panes/TextCtrl.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "panes/CommandOutputEvents.h"
#include "base/MessageBox.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct SCompared
{
    double ours = 1e300;
    double reference = 1e300;
};

double Microseconds(const std::function<void()>& round)
{
    const auto start = Clock::now();
    round();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count();
}

// Best of several rounds of each, in microseconds per round, the two taking
// turns so that a change of the machine's load meets both alike; `prepare`
// runs before each round outside the measure.
SCompared Compare(const std::function<void()>& prepare, const std::function<void()>& ours,
                  const std::function<void()>& reference, int rounds)
{
    SCompared best;
    for (int i = 0; i < rounds; ++i)
    {
        prepare();
        best.ours = std::min(best.ours, Microseconds(ours));
        prepare();
        best.reference = std::min(best.reference, Microseconds(reference));
    }
    return best;
}

std::string MakeSuiteFolder()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/plugin.xml") << "<plugin version=\"2.0\" codefile=\"notify.lua\">\n"
                                          "  <extension point=\"quillmere.build.building.normal\" id=\"bench_notify\"/>\n"
                                          "</plugin>\n";
    std::ofstream(dir + "/notify.lua") << "bench_notify = { count = 0 }\n"
                                          "function bench_notify.onnotify(text) bench_notify.count = bench_notify.count + 1 end\n";
    return dir;
}

void Report(const char* what, double measured, double reference, double goal)
{
    const double ratio = measured / reference;
    std::printf("%-58s %10.0f us vs %10.0f us  ratio %.2fx (goal <= %.1fx: %s)\n", what, measured, reference, ratio,
                goal, ratio <= goal ? "met" : "not met");
}

void PluginsOutputAppend(wxFrame* frame, wxSizer* sizer)
{
    auto* log = new CPluginsOutput(frame, wxT("Plugins Output"));
    auto* bare = new wxStyledTextCtrl(frame, wxID_ANY);
    sizer->Add(log, 1, wxEXPAND);
    sizer->Add(bare, 1, wxEXPAND);
    frame->Layout();
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i)
        lines.push_back("[string \"plugin.lua\"]:" + std::to_string(i) + ": attempt to index a nil value");

    auto clear = [log, bare] {
        log->ClearLog();
        bare->ClearAll();
    };
    auto plain = [&] {
        for (const std::string& line : lines)
            bare->AppendText(wxString(line.c_str(), wxConvLocal) + wxT("\n"));
    };
    const SCompared append = Compare(clear, [&] {
        for (const std::string& line : lines)
            log->AppendLog(line, 0);
        wxTheApp->ProcessIdle();
    }, plain, 3);
    const SCompared scrolling = Compare(clear, [&] {
        for (const std::string& line : lines)
        {
            bare->AppendText(wxString(line.c_str(), wxConvLocal) + wxT("\n"));
            bare->DocumentEnd();
        }
    }, plain, 3);
    Report("Plugins Output: AppendLog of 100,000 lines", append.ours, append.reference, 1.3);
    std::printf("  (a bare append that scrolls at every line: ratio %.2fx)\n", scrolling.ours / scrolling.reference);
    log->Destroy();
    bare->Destroy();
}

void BuildLogLine(wxFrame* frame, wxSizer* sizer)
{
    auto* log = new CBuildLogView(frame, wxT("Build Log"));
    // The program's editing control, which the Build Log is, with nothing added.
    auto* bare = new wxScintilla(frame, wxID_ANY);
    sizer->Add(log, 1, wxEXPAND);
    sizer->Add(bare, 1, wxEXPAND);
    frame->Layout();
    const int count = 20000;
    std::vector<wxString> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(wxString::Format(wxT("gcc -c -O2 -o obj/file%d.o src/file%d.c\n"), i, i));
    // The extension's script runs once, outside the measure.
    wxCommandEvent first(wxEVT_QM_CMD_ADDLINE, 0);
    first.SetString(lines[0]);
    log->GetEventHandler()->ProcessEvent(first);

    const SCompared line = Compare([log, bare] {
        log->ClearLog();
        bare->ClearAll();
    }, [&] {
        for (const wxString& text : lines)
        {
            wxCommandEvent event(wxEVT_QM_CMD_ADDLINE, 0);
            event.SetString(text);
            log->GetEventHandler()->ProcessEvent(event);
        }
    }, [&] {
        for (const wxString& text : lines)
            bare->AppendText(text);
    }, 7);
    Report("Build Log: an output line with one trivial onnotify", line.ours / count, line.reference / count, 1.2);
    log->Destroy();
    bare->Destroy();
}

void CandidateFilter(wxFrame* frame, wxSizer* sizer)
{
    auto* candidate = new CContextCandidate(frame, wxT("Context"));
    // A list box of the candidate list's own kind.
    auto* bare = new wxListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE | wxLB_NEEDED_SB | wxLB_HSCROLL);
    sizer->Add(candidate, 1, wxEXPAND);
    sizer->Add(bare, 1, wxEXPAND);
    frame->Layout();
    std::vector<wxString> items;
    for (int i = 0; i < 20000; ++i)
        items.push_back(wxString::Format(wxT("CSymbol%05d::Member%d"), i, i % 97));
    for (const wxString& item : items)
        candidate->Add(item);
    // Keystrokes that narrow and widen the list again, as typing and erasing do.
    const std::vector<wxString> filters = {wxT("1"), wxT("12"), wxT("123"), wxT("12"), wxT("1"), wxT("")};
    std::vector<wxArrayString> matches;
    for (const wxString& filter : filters)
    {
        wxArrayString match;
        for (const wxString& item : items)
            if (item.find(filter) != wxString::npos)
                match.push_back(item);
        matches.push_back(match);
    }
    const SCompared keystroke = Compare([] {}, [&] {
        for (const wxString& filter : filters)
            candidate->GetFilter()->SetValue(filter);
    }, [&] {
        for (const wxArrayString& match : matches)
        {
            bare->Freeze();
            bare->Set(match);
            bare->Thaw();
        }
    }, 7);
    Report("Candidate list: a filter keystroke over 20,000 candidates", keystroke.ours / filters.size(),
           keystroke.reference / filters.size(), 1.2);
    candidate->Destroy();
    bare->Destroy();
}
}

int main(int, char** argv)
{
    if (!bench::StartProgram("bench_outputpane", argv))
        return 1;
    bench::AnswerMessageBoxes();
    setenv("LUA_PATH", QM_STAGE_DIR "/plugins/startup/?.lua;;", 0);
    const std::string folder = MakeSuiteFolder();
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(folder.c_str(), wxConvLibc));
    CLuaInterpreterHolder::Instance();

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Output pane bench"), wxPoint(0, 0), wxSize(1000, 700));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    frame->SetSizer(sizer);
    frame->Show();
    wxTheApp->ProcessIdle();

    PluginsOutputAppend(frame, sizer);
    BuildLogLine(frame, sizer);
    CandidateFilter(frame, sizer);

    frame->Destroy();
    wxTheApp->ProcessIdle();
    std::system(("rm -rf '" + folder + "'").c_str());
    CPluginsRegistry::DeleteInstance();
    wxEntryCleanup();
    return 0;
}
