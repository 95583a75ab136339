#pragma once

// Start-up shared by the benchmarks that need a display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "app/ProgramWiring.h"
#include "base/MessageBox.h"
#include "base/TestHooks.h"

namespace bench
{
// Runs the event loop's work (events, pending events, idle) until the
// condition holds or the limit has passed; false on the limit, which by
// default only gives up a run that hangs, however busy the machine.
template <class Condition>
bool PumpUntil(Condition done, double limitMs = 60000)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() > limitMs)
            return false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop->ProcessIdle();
    }
    return true;
}

// A benchmark run by hand keeps its settings and recent files in folders of
// its own, removed at its end, so none reaches the user's own. HOME stays:
// the display's credentials may be found through it.
inline void UsePrivateFolders()
{
    static std::string folders;
    char pattern[] = "/tmp/quillmere-bench-folders-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    folders = pattern;
    setenv("XDG_DATA_HOME", (folders + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folders + "/.config").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folders, ignored);
    });
}

// Brings the toolkit up. The arguments after the program name are the
// benchmark's own (sizes, counts), so the toolkit sees none of them. False,
// with one line naming the benchmark, when there is no display.
inline bool StartToolkit(const char* name, char** argv)
{
    UsePrivateFolders();
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "%s needs a display (set DISPLAY)\n", name);
        return false;
    }
    return true;
}

// The same for benchmarks that run the program's own parts (its frame, its
// interpreter): the lower layers are handed what they reach the program
// through first, as the program does.
inline bool StartProgram(const char* name, char** argv)
{
    CProgramWiring::Install();
    return StartToolkit(name, argv);
}

// A message box would wait for a click that never comes: its text goes to
// stderr and the run goes on.
inline void AnswerMessageBoxes()
{
    TestHooks().messageBox = [](const wxString& text, const wxString&, long) {
        std::fprintf(stderr, "message box: %s\n", static_cast<const char*>(text.utf8_str()));
        return wxOK;
    };
}
}
