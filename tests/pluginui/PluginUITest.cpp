// Plugin menus, toolbars, popup menus and the strip, built from a fixture
// suite by a real main frame, with their clicks and update-UI queries.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/toolbar.h>

#include "support/AppTestSupport.h"
#include "support/LuaTestSupport.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "editor/EditorManager.h"
#include "editor/KeyboardShortcutManager.h"
#include "editor/ScintillaView.h"
#include "panes/PluginsOutput.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/LuaCallBudget.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "pluginui/qmToolBar.h"
#include "base/TestHooks.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"

namespace uitest
{
// What the fixture's items recorded, in order; emptied by the call.
std::vector<std::string> TakeLog()
{
    return qmtest::TakeLuaList("ui_log");
}

// A frame over the fixture suite, its scripts already run.
struct UIFrame
{
    // The suite is a folder below the test fixtures. What its scripts log while the frame is built
    // is thrown away, so each test starts with an empty log.
    explicit UIFrame(const char* suite = "/ui")
    {
        frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + suite);
        TakeLog();
    }
    // The frame goes at the end of the test, and menus and toolbars taken from it must not be used
    // after that. Locals declared after the UIFrame, such as a popup hook, are destroyed before
    // it.
    ~UIFrame() { apptest::DestroyFrame(frame); }

    // FindMenuItem also looks into submenus, so 'Tabs - Spaces' is found under Edit although it
    // sits in Convert. The result is wxNOT_FOUND when there is no such item.
    int MenuId(const wxString& menu, const wxString& item) const
    {
        return frame->GetMenuBar()->FindMenuItem(menu, item);
    }
    // Without a window the event goes to the frame. It is handled before the call returns, so the
    // log can be read at once; the state of the menu item plays no part.
    void Click(int id, wxWindow* window = nullptr)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        wxWindow* target = window ? window : frame;
        event.SetEventObject(target);
        target->ProcessWindowEvent(event);
    }
    wxString PluginsOutput() const { return CGlobalWindows::GetPluginsOutput()->GetLogText(); }

    CMainFrm* frame;
};
}

using namespace uitest;
using notebooktest::RealInput;

TEST(PluginMenus, PathsBuildTheMenusAsWritten)
{
    UIFrame ui;
    wxMenuBar* bar = ui.frame->GetMenuBar();
    ASSERT_NE(wxNOT_FOUND, bar->FindMenu(wxT("Build"))) << "a missing menu is appended to the menu bar";
    wxMenu* build = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("Build"))));

    // 'Build - Compile\tCtrl+F7': the item carries its accelerator text.
    const int compile = ui.MenuId(wxT("Build"), wxT("Compile"));
    // Found by the bare label: the toolkit ignores the part after the tab when it compares, while
    // GetItemLabel below gives it back.
    ASSERT_NE(wxNOT_FOUND, compile);
    EXPECT_EQ(wxT("Compile\tCtrl+F7"), build->FindItem(compile)->GetItemLabel());
    EXPECT_EQ(wxT("Compiles the current file"), build->FindItem(compile)->GetHelp());
    EXPECT_TRUE(build->FindItem(ui.MenuId(wxT("Build"), wxT("Verbose")))->IsCheckable());

    // The separator is an entry without a command; the colliding path made
    // nothing and the items after it were still built.
    size_t separators = 0;
    for (wxMenuItem* item : build->GetMenuItems())
        separators += item->IsSeparator() ? 1 : 0;
    EXPECT_EQ(1u, separators);
    EXPECT_NE(wxNOT_FOUND, ui.MenuId(wxT("Build"), wxT("Run")));
    EXPECT_EQ(wxNOT_FOUND, ui.MenuId(wxT("Build"), wxT("Deeper")));
    // The refused path has to be reported with both the extension's name and the path as written,
    // so that a plugin's author can find it.
    EXPECT_NE(wxNOT_FOUND, ui.PluginsOutput().Find(wxT("m_collide"))) << ui.PluginsOutput();
    EXPECT_NE(wxNOT_FOUND, ui.PluginsOutput().Find(wxT("Build - Compile - Deeper")));

    // Three-part paths are not checked for duplicates; two-part ones are,
    // against the submenus too ('Tools - Indent' would find Format's).
    wxMenu* tools = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("Tools"))));
    const int format = tools->FindItem(wxT("Format"));
    ASSERT_NE(wxNOT_FOUND, format);
    wxMenu* formatMenu = tools->FindItem(format)->GetSubMenu();
    ASSERT_NE(nullptr, formatMenu);
    EXPECT_EQ(2u, formatMenu->GetMenuItemCount());
    size_t plainIndents = 0;
    // GetMenuItems gives only this menu's own level, whereas FindItem descends into submenus.
    // Looping here makes sure an item of the same label further down is not counted.
    for (wxMenuItem* item : tools->GetMenuItems())
        plainIndents += item->GetItemLabelText() == wxT("Align") ? 1 : 0;
    EXPECT_EQ(1u, plainIndents);

    // 'Edit - Convert - Tabs - Spaces': the last part keeps its " - ".
    wxMenu* edit = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("Edit"))));
    // The inner call turns the label into an id and the outer one turns the id into the item,
    // which is needed to reach the submenu.
    wxMenuItem* convert = edit->FindItem(edit->FindItem(wxT("Convert")));
    ASSERT_NE(nullptr, convert);
    ASSERT_NE(nullptr, convert->GetSubMenu());
    EXPECT_EQ(wxT("Tabs - Spaces"), convert->GetSubMenu()->FindItemByPosition(0)->GetItemLabelText());

    // Each item that is not a separator was handed to the shortcut manager.
    const std::vector<CAccelEntry>& entries = CKeyboardShortcutManagerHolder::Instance().Get();
    // Finds an entry by its command id, or null if the manager has none. The pointer leads into
    // the manager's own vector, so it holds only as long as no entries are added or removed.
    auto entryOf = [&](int id) -> const CAccelEntry* {
        for (const CAccelEntry& entry : entries)
            if (entry.id == id)
                return &entry;
        return nullptr;
    };
    const CAccelEntry* entry = entryOf(compile);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(wxT("Build"), entry->menu);
    EXPECT_EQ(wxT("Compile"), entry->label);
    EXPECT_EQ(wxT("Compiles the current file"), entry->help);
    // The manager keeps its own form with dashes, while the menu item above still shows "Ctrl+F7"
    // as declared.
    EXPECT_EQ(wxT("Ctrl-F7"), entry->shortcut);
    EXPECT_EQ(wxT("Ctrl-Alt-K"), entryOf(ui.MenuId(wxT("Build"), wxT("Kill")))->shortcut);
    // The order of the modifiers depends on the key: Ctrl comes before Alt for the letter K, but
    // Alt before Ctrl for F5.
    EXPECT_EQ(wxT("Alt-Ctrl-F5"), entryOf(ui.MenuId(wxT("Build"), wxT("Debug")))->shortcut);
}

TEST(PluginMenus, AClickRunsTheOwnersOnclick)
{
    UIFrame ui;
    ui.Click(ui.MenuId(wxT("Build"), wxT("Run")));
    ui.Click(ui.MenuId(wxT("Edit"), wxT("Tabs - Spaces")));
    EXPECT_EQ((std::vector<std::string>{"click m_run", "click m_tabs"}), TakeLog());

    // Posted as the toolkit posts a menu click.
    wxCommandEvent posted(wxEVT_MENU, ui.MenuId(wxT("Build"), wxT("Compile")));
    // Queues a copy of the event instead of handling it, so nothing is logged until the event loop
    // runs.
    ui.frame->GetEventHandler()->AddPendingEvent(posted);
    std::vector<std::string> log;
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        // TakeLog empties the list at every try, so the lines are gathered outside the lambda;
        // otherwise those seen by the successful try would be lost.
        for (const std::string& line : TakeLog())
            log.push_back(line);
        return !log.empty();
    }));
    EXPECT_EQ(std::vector<std::string>{"click m_compile"}, log);
}

TEST(PluginMenus, UpdateUIAnswersSetTheItemState)
{
    UIFrame ui;
    const int id = ui.MenuId(wxT("Build"), wxT("Verbose"));
    struct Case
    {
        // Pasted into a Lua assignment as it stands, so a string needs its own quotes inside the
        // C++ literal.
        const char* answer;  // Lua expression
        bool setsEnabled;
        bool enabled;
        bool setsChecked;
        bool checked;
        bool logsError;
    };
    // Numbers are cut toward zero: 2.9 acts as 2 (enabled, unchecked) and -0.5 as 0 (disabled).
    // The string '3' counts as 3 (enabled, checked), and 7 does the same as 1, enabling without
    // touching the check mark. An answer that is no number, or an error raised, sets nothing and
    // is logged.
    const Case cases[] = {
        {"0", true, false, false, false, false},
        {"2.9", true, true, true, false, false},
        {"'3'", true, true, true, true, false},
        {"1", true, true, false, false, false},
        {"7", true, true, false, false, false},
        {"-0.5", true, false, false, false, false},
        {"'none'", false, false, false, false, true},
        {"'raise'", false, false, false, false, true},
        {"{}", false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // RunLua gives back an error text, empty on success. The answer has to be in place before
        // the event, because the item is asked while the event is processed.
        ASSERT_EQ("", qmtest::RunLua(std::string("ui_answers.m_verbose = ") + c.answer));
        // Cleared for each case, since the last check takes any text at all as this case's error.
        CGlobalWindows::GetPluginsOutput()->ClearLog();
        // A new event for each case starts with nothing set; a reused one would keep the flags of
        // the case before.
        wxUpdateUIEvent event(id);
        event.SetEventObject(ui.frame);
        ui.frame->ProcessWindowEvent(event);
        EXPECT_EQ(c.setsEnabled, event.GetSetEnabled());
        // GetEnabled says something only once a handler has set it, and the same goes for the
        // check mark below.
        if (c.setsEnabled)
        {
            EXPECT_EQ(c.enabled, event.GetEnabled());
        }
        EXPECT_EQ(c.setsChecked, event.GetSetChecked());
        if (c.setsChecked)
        {
            EXPECT_EQ(c.checked, event.GetChecked());
        }
        EXPECT_EQ(c.logsError, !ui.PluginsOutput().empty()) << ui.PluginsOutput();
    }
    ASSERT_EQ("", qmtest::RunLua("ui_answers.m_verbose = nil"));
}

// An item whose update never returns is ended, and its update is not asked
// again; the item's command, a method of the same extension, still runs
// when the user types its shortcut, and the output names only the update.
TEST(PluginMenus, AnItemWhoseUpdateOverranKeepsItsCommand)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    UIFrame ui;
    // The budget is static and applies to every call into Lua, so it is kept here and put back
    // before the command is tried.
    const std::chrono::milliseconds before = CLuaCallBudget::Budget();
    // Short enough to keep the test quick; the same 200 appears in the messages expected below.
    CLuaCallBudget::SetBudget(std::chrono::milliseconds(200));
    CGlobalWindows::GetPluginsOutput()->ClearLog();
    ASSERT_EQ("", qmtest::RunLua("ui_answers.m_stalled = 'stall'"));
    const int id = ui.MenuId(wxT("Stalls"), wxT("Stalled"));
    // The first update is stopped by the budget and the second must not reach the method. Neither
    // sets the enabled state, so the toolkit leaves the item as it was and its command can still
    // be used.
    for (int update = 0; update < 2; ++update)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(ui.frame);
        ui.frame->ProcessWindowEvent(event);
        EXPECT_FALSE(event.GetSetEnabled());
    }
    CLuaCallBudget::SetBudget(before);
    const wxString output = ui.PluginsOutput();
    EXPECT_NE(wxNOT_FOUND, output.Find(wxT("The method updateui of the extension m_stalled (point quillmere.ui.menu) "
                                           "ran for more than its budget of 200 ms and was stopped")))
        << output;
    // The second update was not asked: one overrun only.
    const wxString overrun = wxT("ran for more than 200 ms without returning");
    // Equal positions for the first and the last hit mean that the text does not occur twice.
    EXPECT_EQ(output.rfind(overrun), output.find(overrun)) << output;
    EXPECT_EQ(wxNOT_FOUND, output.Find(wxT("onclick"))) << output;

    CEditorManager* editors = ui.frame->GetEditorManager();
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    // The pointer and keys are real input, which goes to whatever window is on top, so the frame
    // is brought forward first.
    ui.frame->Raise();
    // The click gives the editor the keyboard focus: half way across and 10 pixels down lies
    // inside the text area. The wait after it matters, because keys sent before the focus has
    // moved would go elsewhere.
    input.MoveTo(view, wxPoint(view->GetClientSize().x / 2, 10));
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == view; }));
    // Drops anything logged so far, so that the next line can only come from the shortcut.
    TakeLog();
    input.Chord({WXK_CONTROL, WXK_SHIFT}, 'J');
    std::vector<std::string> log;
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        for (const std::string& line : TakeLog())
            log.push_back(line);
        return !log.empty();
    }));
    EXPECT_EQ(std::vector<std::string>{"click m_stalled"}, log);
    ASSERT_EQ("", qmtest::RunLua("ui_answers.m_stalled = nil"));
}

TEST(PluginToolbars, ToolbarsDockInTheOrderTheirNamesFirstOccur)
{
    UIFrame ui;
    const std::vector<qmToolBar*>& toolbars = CCoreUIFromPluginsHolder::Instance().GetToolbars();
    ASSERT_EQ(2u, toolbars.size());
    EXPECT_EQ(wxT("Debug Toolbar"), toolbars[0]->GetName());
    EXPECT_EQ(wxT("Build Toolbar"), toolbars[1]->GetName());
    ASSERT_EQ(2u, toolbars[0]->GetToolsCount()) << "'Debug' alone makes no tool";
    // The " - " inside the label is kept and does not split it any further.
    EXPECT_EQ(wxT("Step - Over"), toolbars[0]->FindToolByIndex(0)->GetLabel());
    EXPECT_EQ(wxT("Makes it"), toolbars[1]->FindToolByIndex(0)->GetShortHelp());

    wxAuiManager& aui = ui.frame->GetAuiManager();
    // Starts at -1 so that a first toolbar at the very left edge, 0, passes. Each later one must
    // begin to the right of where the one before ended, which rules out overlaps as well as a
    // wrong order.
    int previousRight = -1;
    for (qmToolBar* toolbar : toolbars)
    {
        const wxAuiPaneInfo& pane = aui.GetPane(toolbar->GetName());
        ASSERT_TRUE(pane.IsOk());
        EXPECT_TRUE(pane.IsToolbar());
        EXPECT_EQ(wxAUI_DOCK_TOP, pane.dock_direction);
        EXPECT_EQ(10, pane.dock_layer);
        EXPECT_EQ(toolbar->GetName(), pane.caption);
        const wxRect rect = toolbar->GetRect();
        EXPECT_GT(rect.GetLeft(), previousRight) << "docked left to right in creation order";
        previousRight = rect.GetRight();
    }

    ui.Click(toolbars[0]->FindToolByIndex(1)->GetId());
    EXPECT_EQ(std::vector<std::string>{"click t_stop"}, TakeLog());
}

TEST(PluginStrip, ScrollingHidesAndRestoresToolsUnderFreshIds)
{
    UIFrame ui;
    CCoreUIFromPlugins& builder = CCoreUIFromPluginsHolder::Instance();
    EXPECT_TRUE(CGlobalWindows::IsExtToolBarsVisible()) << "the strip shows once it has toolbars";
    wxFlatNotebook* strip = builder.GetStripNotebook();
    ASSERT_NE(nullptr, strip);
    ASSERT_EQ(2u, strip->GetPageCount());
    EXPECT_EQ(wxT("Find"), strip->GetPageText(0));
    EXPECT_EQ(wxT("Replace"), strip->GetPageText(1));
    strip->SetSelection(0);

    wxToolBar* find = builder.GetStripToolbars()[0];
    EXPECT_EQ(wxT("Find"), find->GetName());
    // The search starts at the strip, so a spin button elsewhere in the frame is not picked up.
    auto* spin = dynamic_cast<wxSpinButton*>(wxWindow::FindWindowByName(wxT("wxSpinButton"), strip));
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(0, spin->GetMin());
    // The page has three tools and one must always stay, so at most two can be hidden.
    EXPECT_EQ(2, spin->GetMax());

    // A copy, because the builder's own list changes when tools come back; the comparisons below
    // need the ids as they were at first.
    const std::vector<int> firstIds = *builder.GetTabToolIds(wxT("Find"));
    ASSERT_EQ(3u, firstIds.size());
    // Sends the event straight to the control and returns the number of tools left. The control's
    // own value does not move, so its range does not stop a third step up, and the handler's own
    // limit gets tested.
    auto spinEvent = [&](wxEventType type) {
        wxSpinEvent event(type, spin->GetId());
        event.SetEventObject(spin);
        spin->ProcessWindowEvent(event);
        return static_cast<int>(find->GetToolsCount());
    };
    EXPECT_EQ(2, spinEvent(wxEVT_SPIN_UP));
    EXPECT_EQ(1, spinEvent(wxEVT_SPIN_UP));
    EXPECT_EQ(1, spinEvent(wxEVT_SPIN_UP)) << "one tool always stays";
    // Hiding leaves the list of ids alone: a hidden tool keeps its old id there until it is
    // restored.
    EXPECT_EQ(firstIds, *builder.GetTabToolIds(wxT("Find")));

    EXPECT_EQ(2, spinEvent(wxEVT_SPIN_DOWN));
    std::vector<int> ids = *builder.GetTabToolIds(wxT("Find"));
    EXPECT_NE(firstIds[1], ids[1]) << "the second tool came back under a fresh id";
    // Tools are hidden from the front and restored in reverse, so the second comes back before the
    // first and stands at position 0 for the moment.
    EXPECT_EQ(ids[1], find->GetToolByPos(0)->GetId());
    EXPECT_EQ(wxT("Second"), find->GetToolByPos(0)->GetShortHelp());
    EXPECT_EQ(3, spinEvent(wxEVT_SPIN_DOWN));
    ids = *builder.GetTabToolIds(wxT("Find"));
    EXPECT_NE(firstIds[0], ids[0]);
    // The third tool was never hidden and so never changed its id.
    EXPECT_EQ(firstIds[2], ids[2]);
    EXPECT_EQ(3, spinEvent(wxEVT_SPIN_DOWN)) << "nothing is hidden any more";
    EXPECT_EQ(ids, *builder.GetTabToolIds(wxT("Find")));

    // A restored tool still reaches its own extension; its old id does not.
    ui.Click(ids[0]);
    // The first tool's id from before it was hidden. It must run nothing, so the log shows one
    // click for the two commands.
    ui.Click(firstIds[0]);
    EXPECT_EQ(std::vector<std::string>{"click s_first"}, TakeLog());
    EXPECT_TRUE(builder.GetExtensionIDFromCommandID(firstIds[0]).empty());
    EXPECT_EQ(wxT("s_first"), builder.GetExtensionIDFromCommandID(ids[0]));
}

TEST(PluginStrip, WithoutStripToolsTheStripIsEmptyAndHidden)
{
    CMainFrm* frame = apptest::MakeFrame();
    ASSERT_NE(nullptr, CCoreUIFromPluginsHolder::Instance().GetStripNotebook());
    EXPECT_EQ(0u, CCoreUIFromPluginsHolder::Instance().GetStripNotebook()->GetPageCount());
    EXPECT_FALSE(CGlobalWindows::IsExtToolBarsVisible());
    apptest::DestroyFrame(frame);
}

TEST(PluginPopups, APopupIsBuiltAtEveryRequestAndItsChoiceRuns)
{
    UIFrame ui;
    CCoreUIFromPlugins& builder = CCoreUIFromPluginsHolder::Instance();
    std::vector<wxString> labels;
    int copyId = wxNOT_FOUND;
    // The hook is called in place of the menu being shown and plays the user's part. The menu
    // exists only while it runs, so whatever is checked later, labels and copyId, is copied out.
    CScopedTestHook shower(&STestHooks::popupShower, [&](wxWindow* window, wxMenu* menu, const wxPoint&) {
        labels.clear();
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString(wxT("-")) : item->GetItemLabelText());
        if (labels.empty())
            return;
        copyId = menu->FindItem(wxT("Copy"));
        // The user chooses "Rename" from the submenu while the menu shows.
        const int rename = menu->FindItem(wxT("Rename"));
        wxCommandEvent event(wxEVT_MENU, rename);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        wxUpdateUIEvent update(copyId);
        update.SetEventObject(window);
        // Answer 0 disables an item. It is set just before the query, which reads it at that
        // moment.
        ASSERT_EQ("", qmtest::RunLua("ui_answers.p_copy = 0"));
        window->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << CGlobalWindows::GetPluginsOutput()->GetLogText();
        EXPECT_FALSE(update.GetEnabled());
    });
    builder.CreatePopupMenu(ui.frame, wxDefaultPosition, wxT("quillmere.ui.popup.scintilla_view"),
                            &IMainFrame::OnPopup, &IMainFrame::OnPoupUpdateUI);
    EXPECT_EQ((std::vector<wxString>{wxT("Copy"), wxT("Refactor"), wxT("-")}), labels);
    EXPECT_EQ(std::vector<std::string>{"click p_rename"}, TakeLog());

    // Once the menu is gone its ids reach nothing.
    ui.Click(copyId);
    EXPECT_TRUE(TakeLog().empty());

    // A point without extensions shows no menu at all (an empty one would
    // show as a stray sliver).
    labels = {wxT("not shown")};
    builder.CreatePopupMenu(ui.frame, wxDefaultPosition, wxT("quillmere.ui.popup.project_view"), &IMainFrame::OnPopup,
                            &IMainFrame::OnPoupUpdateUI);
    EXPECT_EQ(std::vector<wxString>{wxT("not shown")}, labels);
    ASSERT_EQ("", qmtest::RunLua("ui_answers.p_copy = nil"));
}

TEST(PluginPopups, TheTabMenuShowsOnlyOverATab)
{
    UIFrame ui;
    wxFlatNotebook* book = ui.frame->GetNotebook();
    book->AddPage(new wxWindow(book, wxID_ANY), wxT("a.lua"), true);
    std::vector<wxString> labels;
    int shown = 0;
    CScopedTestHook shower(&STestHooks::popupShower, [&](wxWindow* window, wxMenu* menu, const wxPoint&) {
        ++shown;
        EXPECT_EQ(ui.frame, window);
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->GetItemLabelText());
        wxCommandEvent event(wxEVT_MENU, menu->FindItem(wxT("Close Others")));
        window->ProcessWindowEvent(event);
    });
    // First a request that hit no tab, then one on the first tab. The hook adds to shown and
    // labels without clearing them, so a menu for -1 would show up in both.
    for (int selection : {-1, 0})
    {
        wxFlatNotebookEvent event(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, book->GetId(), selection);
        event.SetEventObject(book);
        book->ProcessWindowEvent(event);
    }
    EXPECT_EQ(1, shown) << "no menu where no tab was hit";
    EXPECT_EQ(std::vector<wxString>{wxT("Close Others")}, labels);
    EXPECT_EQ(std::vector<std::string>{"click p_tab"}, TakeLog());
}

TEST(PluginUI, ScreenshotOfTheFrameWithPluginItems)
{
    UIFrame ui;
    ui.frame->Raise();
    qmtest::PumpUntil([&] { return ui.frame->IsShownOnScreen(); });
    // Several rounds, since handling one batch of events may queue others for layout and painting.
    for (int i = 0; i < 5; ++i)
        qmtest::PumpPending();
    ui.frame->Update();
    // Screen coordinates, because the picture is copied from the screen and not from the window.
    const wxRect rect = ui.frame->GetScreenRect();
    EXPECT_GE(rect.width, 900) << "the frame opens near 1000 x 700 without a window manager";
    EXPECT_GE(rect.height, 600);
    wxBitmap shot(rect.width, rect.height);
    {
        // The block ends before the bitmap is saved: the memory context must let go of the bitmap
        // before it is used elsewhere.
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    // Saving as PNG needs the handler, and it is added only when no earlier code has done so. The
    // toolkit owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxString(QM_TEST_ARTEFACTS) + wxT("/plugin-ui.png");
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG));
}
