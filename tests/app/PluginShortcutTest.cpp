// A plugin's command on Ctrl+PageDown runs from an editor, where the key
// would otherwise switch tabs. In a test program of its own: the plugin's
// shortcut would stay in the registry for every later frame of the process.
#include <gtest/gtest.h>
#include <vector>

#include "app/MainFrm.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "support/AppTestSupport.h"
#include "support/LuaTestSupport.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"

using notebooktest::RealInput;

namespace
{
int Runs()
{
    const std::string text = qmtest::RunLua("error(tostring(pagekeys_next and pagekeys_next.runs or 0), 0)");
    return text.empty() ? -1 : std::stoi(text);
}

void ShortcutWinsFromAnEditor(const notebooktest::WindowManager* manager = nullptr)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    CMainFrm* frame = apptest::MakeFrame(wxT(QM_TEST_FIXTURES "/pagekeys"), wxT("Shortcut test frame"));
    CEditorManager* editors = frame->GetEditorManager();
    std::vector<CScintillaView*> views;
    for (int i = 0; i < 3; ++i)
    {
        editors->New();
        views.push_back(editors->GetCurrentScintillaView());
    }
    frame->Raise();
    CScintillaView* view = views[1];
    frame->GetNotebook()->SetSelection(static_cast<size_t>(frame->GetNotebook()->GetPageIndex(view)));
    // Under a window manager, keys reach the frame once the manager has made
    // it the active window, as a taskbar does for the user.
    if (manager)
        manager->Activate(frame->GetLabel());
    input.MoveTo(view, wxPoint(view->GetClientSize().x / 2, 10));
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == view; }));
    if (manager)
    {
        ASSERT_TRUE(qmtest::PumpUntil([&] { return frame->IsActive(); }));
    }
    const int before = Runs();

    input.Key(WXK_CONTROL, true);
    input.Tap(WXK_PAGEDOWN);
    input.Key(WXK_CONTROL, false);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return Runs() == before + 1; })) << Runs();
    EXPECT_EQ(view, frame->GetNotebook()->GetCurrentPage()) << "the key ran the command, not a tab switch";

    // Ctrl+Tab has no command: it still switches.
    input.Key(WXK_CONTROL, true);
    input.Tap(WXK_TAB);
    input.Key(WXK_CONTROL, false);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return frame->GetNotebook()->GetCurrentPage() == views[2]; }));
    EXPECT_EQ(before + 1, Runs());
    apptest::DestroyFrame(frame);
}
}

TEST(PluginShortcut, CtrlPageDownRunsThePluginsCommandFromAnEditor)
{
    ShortcutWinsFromAnEditor();
}

TEST(PluginShortcut, CtrlPageDownRunsThePluginsCommandFromAnEditorUnderAWindowManager)
{
    notebooktest::WindowManager manager;
    if (!manager.Running())
        GTEST_SKIP() << "openbox is not installed";
    ShortcutWinsFromAnEditor(&manager);
}
