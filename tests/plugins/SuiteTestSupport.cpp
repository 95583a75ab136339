/*
 * Gives the suite's tests a main frame on the staged plugins, files opened in it, and the logged
 * text and editor bytes to compare. A static function listens to work steps, so its callbacks sit
 * in file-level variables that StepsSeen sets and clears.
 */
#include "SuiteTestSupport.h"

#include <gtest/gtest.h>
#include <utility>
#include <wx/image.h>

#include "support/AppTestSupport.h"
#include "editor/ScintillaView.h"
#include "panes/PluginsOutput.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "app/ProgramWiring.h"
#include "platform/WorkProgress.h"
#include "support/TestSupport.h"

namespace suitetest
{
namespace
{
// One slot for the earlier listener, so one StepsSeen lives at a time: a second would save Step
// here, and Step would call itself.
CWorkProgress::Listener g_shown = nullptr;
std::function<void(const SWorkStep&)> g_seen;
}

StepsSeen::StepsSeen(std::function<void(const SWorkStep&)> seen)
{
    CProgramWiring::Install();
    g_shown = CWorkProgress::Listening();
    g_seen = std::move(seen);
    CWorkProgress::Listen(&Step);
}

StepsSeen::~StepsSeen()
{
    CWorkProgress::Listen(g_shown);
    g_seen = nullptr;
}

void StepsSeen::Step(const SWorkStep& step)
{
    if (g_shown)
        g_shown(step);
    if (g_seen)
        g_seen(step);
}

wxString SuiteFolder()
{
    return wxT(QM_STAGE_DIR "/plugins/common");
}

CMainFrm* MakeSuiteFrame()
{
    static const bool images = (wxInitAllImageHandlers(), true);
    (void)images;
    CMainFrm* frame = apptest::MakeFrame(SuiteFolder(), wxT("Suite test frame"));
    // Drops what was logged while the frame was made, so a test reads only later messages.
    TakePluginsOutput();
    return frame;
}

void DestroySuiteFrame(CMainFrm* frame)
{
    CEditorManager* editors = frame->GetEditorManager();
    for (int i = editors->GetEditorCount(); i >= 0; --i)
        if (CScintillaView* view = editors->GetScintillaView(i))
            view->SetSavePoint();
    apptest::DestroyFrame(frame);
}

CScintillaView* Open(CMainFrm* frame, const wxString& path)
{
    CEditorManager* editors = frame->GetEditorManager();
    // A failed open is recorded but does not return here; the caller then gets whichever view is
    // current.
    EXPECT_TRUE(editors->Open(path)) << path;
    return editors->GetCurrentScintillaView();
}

wxString TakePluginsOutput()
{
    CPluginsOutput* output = CGlobalWindows::GetPluginsOutput();
    if (!output)
        return wxString();
    const wxString text = output->GetLogText();
    output->ClearLog();
    return text;
}

wxString MakeFile(const wxString& name, const std::string& bytes)
{
    const wxString path = qmtest::MakeTempDir() + wxT("/") + name;
    EXPECT_TRUE(qmtest::WriteFile(path, bytes));
    return path;
}

std::string ControlBytes(CScintillaView* view)
{
    const int length = view->GetLength();
    std::string bytes;
    // Going by length keeps zero bytes; a two-byte UTF-8 character takes two turns.
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>(view->GetCharAt(i));
    return bytes;
}
}
