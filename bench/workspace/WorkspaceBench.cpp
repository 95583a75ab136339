// Workspace views at the sizes plugins fill them, as ratios against
// references measured in the same run:
//  - the project tree built from Lua (1 project, 200 folders, 20 000 files)
//    against the same appends and file checks on a bare wxTreeCtrl
//    (goal: at most 2);
//  - 20 000 files added to the file list and shown, against the file checks
//    alone (goal: at most 1.5);
//  - one filter keystroke over 100 000 entries against a plain substring
//    loop over their names (goal: at most 2).
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include "common/BenchToolkit.h"
#include "panes/TextCtrl.h"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"

namespace
{
using Clock = std::chrono::steady_clock;

const int kFolders = 200;
const int kFiles = 20000;
// Entry i uses file i % kDistinctFiles, so the 20000 entries share 500 files on disk, 40 entries
// to a file. The folder is quick to make, yet each entry still costs its own file check.
const int kDistinctFiles = 500;
const int kFilterEntries = 100000;

double Milliseconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
    return spent.count();
}

// The best of several rounds of each, taking turns so that a busy machine
// slows both alike; `reset` runs untimed before each round.
std::pair<double, double> MeasurePair(const std::function<void()>& reference, const std::function<void()>& subject,
                                      const std::function<void()>& reset, int rounds = 5)
{
    // Start values above any real time, so the first round replaces them.
    double bestReference = 1e300;
    double bestSubject = 1e300;
    for (int round = 0; round < rounds; ++round)
    {
        // The reset comes before a run and not after it, so the subject's last result is still in
        // place when this returns. FileListBench reads its row count from that.
        reset();
        bestReference = std::min(bestReference, Milliseconds(reference));
        reset();
        bestSubject = std::min(bestSubject, Milliseconds(subject));
    }
    return {bestReference, bestSubject};
}

std::string MakeFolder()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array. The return
    // copies it into a string before the array goes out of scope.
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    return mkdtemp(pattern);
}

std::vector<std::string> MakeFiles(const std::string& dir)
{
    std::vector<std::string> files;
    for (int i = 0; i < kDistinctFiles; ++i)
    {
        files.push_back(dir + "/file" + std::to_string(i) + ".c");
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the next one is made.
        std::ofstream(files.back()) << "int x;\n";
    }
    return files;
}

// A plugin that builds the tree as a project plugin would.
void MakePlugin(const std::string& dir)
{
    // Both streams close when the function returns. The scan for plugins must come after that, or
    // it could meet half-written files.
    std::ofstream xml(dir + "/plugin.xml");
    xml << "<plugin version=\"2.0\" codefile=\"tree.lua\">\n"
           "  <extension point=\"bench.tree\" id=\"bench_tree\"/>\n</plugin>\n";
    std::ofstream lua(dir + "/tree.lua");
    // The folder ids start at f1, hence the + 1: file entry 200 goes to f1 again, with path
    // file200.c and id x200. The bare tree spreads its files the same way, its folders[0] being
    // folder1.
    lua << "bench_tree = { build = function(view, dir, folders, files, distinct)\n"
           "  view:AddSolution(dir .. '/bench.qmsln', 's')\n"
           "  view:AddProject(dir .. '/bench.qmprj', 'p')\n"
           "  for f = 1, folders do view:AddFolderToProject('p', 'folder' .. f, 'f' .. f) end\n"
           "  for i = 0, files - 1 do\n"
           "    view:AddFileToFolder('f' .. (i % folders + 1), dir .. '/file' .. (i % distinct) .. '.c', 'x' .. i)\n"
           "  end\n"
           "end }\n";
}

// The frame is the parent of both trees and deletes them with itself, so nothing is deleted here.
void TreeBench(wxFrame* frame, const std::string& dir, const std::vector<std::string>& files)
{
    auto* view = new CProjectView(frame, wxT("bench"), wxID_ANY);
    auto* bare = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxTR_EDIT_LABELS);
    // The name must match the extension point in the plugin.xml that MakePlugin writes; through it
    // the call below reaches the Lua function build.
    const CExtensionPoint point(wxT("bench.tree"));
    const auto times = MeasurePair(
        [&] {
            const wxTreeItemId root = bare->AddRoot(wxT("bench"), 0);
            const wxTreeItemId project = bare->AppendItem(root, wxT("bench"), 1);
            std::vector<wxTreeItemId> folders;
            for (int f = 1; f <= kFolders; ++f)
                folders.push_back(bare->AppendItem(project, wxString::Format(wxT("folder%d"), f), 2));
            for (int i = 0; i < kFiles; ++i)
            {
                const wxString path(files[static_cast<size_t>(i % kDistinctFiles)].c_str(), wxConvLocal);
                if (wxFileName::FileExists(path))
                    bare->AppendItem(folders[static_cast<size_t>(i % kFolders)], wxFileName(path).GetFullName(), 3);
            }
        },
        [&] { point.Call(EFireMode::FirstOnly, "build", view, dir, kFolders, kFiles, kDistinctFiles); },
        [&] {
            // Both trees are emptied before either run. A wxTreeCtrl takes a single root, so
            // AddRoot needs the bare tree empty in each round.
            bare->DeleteAllItems();
            view->CloseSolution();
        });
    std::printf("tree, bare wxTreeCtrl:    %9.1f ms\n", times.first);
    std::printf("tree, from Lua:           %9.1f ms\n", times.second);
    std::printf("ratio tree/bare: %.2f (goal <= 2)\n", times.second / times.first);
    view->ClearSolutionHistory();
}

// The list looks at added files at idle time, slice by slice: all of them,
// as the event loop would.
void TakeWaitingFiles(CFilelistView* view)
{
    while (view->IsFilling())
    {
        // The event loop in main is made active but never run, so idle events are made by hand.
        // The loop ends when the view reports that it is no longer filling, which relies on its
        // idle handler making progress.
        wxIdleEvent idle;
        view->ProcessWindowEvent(idle);
    }
}

void FileListBench(wxFrame* frame, const std::vector<std::string>& files)
{
    auto* view = new CFilelistView(frame, wxT("bench"), wxID_ANY);
    const auto add = MeasurePair(
        [&] {
            // A count of zero would mean that the reference timed nothing but failed lookups, so
            // it is reported.
            size_t found = 0;
            for (int i = 0; i < kFiles; ++i)
                found += wxFileName::FileExists(wxString(files[static_cast<size_t>(i % kDistinctFiles)].c_str(),
                                                         wxConvLocal));
            if (found == 0)
                std::printf("no files\n");
        },
        [&] {
            // The tag changes each time the files start over: entry 1234 is file234.c with tag2.
            // No pair of path and tag comes twice in a round.
            for (int i = 0; i < kFiles; ++i)
                view->Add(files[static_cast<size_t>(i % kDistinctFiles)], "tag" + std::to_string(i / kDistinctFiles));
            view->UpdateList();
            // Drained inside the timed part, since the reference pays for its file checks there
            // too.
            TakeWaitingFiles(view);
        },
        [&] { view->Clear(); });
    std::printf("file list, file checks:   %9.1f ms\n", add.first);
    std::printf("file list, Add + Update:  %9.1f ms\n", add.second);
    std::printf("ratio add/checks: %.2f (goal <= 1.5)\n", add.second / add.first);

    // The last timed round left its 20000 entries in the list. They would repeat the first pairs
    // added below and spoil the comparison with paths.
    view->Clear();
    std::vector<wxString> paths;
    for (int i = 0; i < kFilterEntries; ++i)
    {
        const std::string tag = "tag" + std::to_string(i / kDistinctFiles);
        view->Add(files[static_cast<size_t>(i % kDistinctFiles)], tag);
        paths.push_back(wxString(files[static_cast<size_t>(i % kDistinctFiles)].c_str(), wxConvLocal));
    }
    // Finishes the waiting file checks now, so they do not fall into the keystroke times.
    TakeWaitingFiles(view);
    // Matches file1, file10 to file19 and file100 to file199: 111 of the 500 names, each present
    // 200 times, so the loop keeps 22200.
    const wxString filter = wxT("e1");
    size_t kept = 0;
    // The loop searches the part after the last slash, as the random folder name could contain the
    // text by chance. SetValue sends a text event, which puts the filtering inside the timed part;
    // ChangeValue sends none, so the reset empties the box quietly.
    const auto keystroke = MeasurePair(
        [&] {
            kept = 0;
            for (const wxString& path : paths)
                kept += path.AfterLast(wxT('/')).find(filter) != wxString::npos;
        },
        [&] { view->GetFilterBox()->SetValue(filter); },
        [&] { view->GetFilterBox()->ChangeValue(wxEmptyString); }, 9);
    std::printf("filter, substring loop:   %9.2f ms (%zu kept)\n", keystroke.first, kept);
    std::printf("filter, one keystroke:    %9.2f ms (%d rows)\n", keystroke.second, view->GetList()->GetItemCount());
    std::printf("ratio keystroke/loop: %.2f (goal <= 2)\n", keystroke.second / keystroke.first);
}

}

int main(int, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (!bench::StartProgram("bench_workspace", argv))
        return 1;
    {
        // The inner block ends the activator and the loop before the application is shut down
        // below.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        const std::string dir = MakeFolder();
        const std::vector<std::string> files = MakeFiles(dir);
        // Must come before ScanPlugins, which looks for the plugin in this folder.
        MakePlugin(dir);
        CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(dir.c_str(), wxConvLocal));
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Workspace bench"), wxPoint(0, 0), wxSize(600, 800));
        frame->Show();
        TreeBench(frame, dir, files);
        FileListBench(frame, files);
        // Destroy on a top-level window puts off the deletion, so the Yield gives pending work a
        // turn before the folder goes and the application closes.
        frame->Destroy();
        wxTheApp->Yield(true);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
