// The frame's own menus (Window, Tools, recent lists), the hand-over of
// debugger responses at idle time and the panes' registration.
#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include "support/AppTestSupport.h"
#include "support/TestSupport.h"
#include "base/AppPaths.h"
#include "panes/PluginsOutput.h"
#include "platform/LuaText.h"
#include "platform/wxFlatNotebook.h"
#include "rundebug/CommandQueue.h"
#include "rundebug/DebugQueuePump.h"
#include "rundebug/ResponseQueue.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "workspace/ProjectView.h"

namespace uitest
{
// Only declared here: the body is in PluginUITest.cpp, so both files must be linked into one test
// program, and a changed signature there has to be repeated here.
std::vector<std::string> TakeLog();
}
using namespace uitest;

namespace
{
// FindMenu accepts the title with or without its ampersand. A title the bar lacks gives
// wxNOT_FOUND, which the cast turns into a huge index, so callers pass only titles the frame is
// known to have.
wxMenu* MenuOf(CMainFrm* frame, const wxString& title)
{
    wxMenuBar* bar = frame->GetMenuBar();
    return bar->GetMenu(static_cast<size_t>(bar->FindMenu(title)));
}

// The labels of the menu's items after the resource's own separator.
std::vector<wxString> AddedLabels(wxMenu* menu)
{
    std::vector<wxString> labels;
    // Separators are skipped wherever they stand, and every other item is returned in menu order.
    // The exact comparisons below therefore also fail on a stray item.
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (!item->IsSeparator())
            labels.push_back(item->GetItemLabel());
    }
    return labels;
}

// Counts the toolkit's assertions while it lives.
struct CCountedAsserts
{
    // The handler is a plain function without an object, so the count and the saved handler are
    // static. That allows one living instance at a time: a nested one would overwrite s_previous
    // with Count. The count is not reset here, so it carries on from an earlier instance.
    CCountedAsserts() { s_previous = wxSetAssertHandler(Count); }
    ~CCountedAsserts() { wxSetAssertHandler(s_previous); }
    // Returns without reporting or stopping, so the code that asserted simply goes on and the test
    // decides by the count.
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++s_count; }
    static inline wxAssertHandler_t s_previous = nullptr;
    static inline int s_count = 0;
};

// The handlers run inside this call, so a test can check the outcome on the next line without
// pumping events.
void Select(CMainFrm* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}
}

TEST(FrameMenus, WindowMenuListsTheFirstTenTabsTheWelcomePageIncluded)
{
    CMainFrm* frame = apptest::MakeFrame();
    wxFlatNotebook* book = frame->GetNotebook();
    std::vector<wxString> texts;
    // Gives twelve texts: f1 to f3, the welcome page at index 3, then f4 to f11. The first ten end
    // with f9.lua at index 9, so f10.lua and f11.lua must stay out of the menu.
    for (int i = 1; i <= 11; ++i)
    {
        texts.push_back(wxString::Format(wxT("f%d.lua"), i));
        if (i == 3)
            texts.push_back(_("Welcome!"));
    }
    for (const wxString& text : texts)
        book->AddPage(new wxWindow(book, wxID_ANY), text, false);
    frame->UpdateWindowMenu();
    wxMenu* window = MenuOf(frame, _("&Window"));
    std::vector<wxString> expected;
    // Places are counted from 1 and the welcome page takes one: "4 Welcome!" is followed by "5
    // f4.lua".
    for (size_t i = 0; i < 10; ++i)
        expected.push_back(wxString::Format(wxT("%d "), static_cast<int>(i + 1)) + texts[i]);
    EXPECT_EQ(expected, AddedLabels(window)) << "ten items, the welcome page among them";

    // Item k selects the k-th tab.
    std::vector<int> ids;
    for (wxMenuItem* item : window->GetMenuItems())
        if (!item->IsSeparator())
            ids.push_back(item->GetId());
    // ids[4] belongs to the fifth item, and the fifth tab is f4.lua because the welcome page is
    // the fourth. Each of the three selections goes to a tab other than the current one, so a
    // command that did nothing would show.
    Select(frame, ids[4]);
    EXPECT_EQ(wxT("f4.lua"), book->GetPageText(static_cast<size_t>(book->GetSelection())));
    Select(frame, ids[3]);
    EXPECT_EQ(_("Welcome!"), book->GetPageText(static_cast<size_t>(book->GetSelection())));
    Select(frame, ids[1]);
    EXPECT_EQ(wxT("f2.lua"), book->GetPageText(static_cast<size_t>(book->GetSelection())));

    // A rebuild gives each place its id again: item k still selects the k-th tab.
    frame->UpdateWindowMenu();
    EXPECT_EQ(expected, AddedLabels(window));
    // The id was read before the rebuild and is used on purpose: it must still name the fifth
    // place. The current tab is f2.lua at this point, so the selection really has to move.
    Select(frame, ids[4]);
    EXPECT_EQ(wxT("f4.lua"), book->GetPageText(static_cast<size_t>(book->GetSelection())));

    // Closing pages rebuilds the menu; the last close empties it.
    while (book->GetPageCount() > 0)
        book->DeletePage(0, true);
    // Read through the pointer fetched before the pages were closed, so the menu object itself has
    // to survive the rebuilds; only its items may be replaced.
    EXPECT_TRUE(AddedLabels(window).empty());
    apptest::DestroyFrame(frame);
}

// The menu is rebuilt at every change of a tab's text, thousands of times in
// a long session: its items must not use up the toolkit's menu ids, past
// which every rebuild asserts.
TEST(FrameMenus, WindowMenuRebuildsKeepTheirIdsInTheToolkitsRange)
{
    CMainFrm* frame = apptest::MakeFrame();
    wxFlatNotebook* book = frame->GetNotebook();
    for (int i = 1; i <= 10; ++i)
        book->AddPage(new wxWindow(book, wxID_ANY), wxString::Format(wxT("f%d.lua"), i), false);
    wxMenu* window = MenuOf(frame, _("&Window"));
    // 40,000 items: more than the toolkit's whole range of menu ids.
    const int rebuilds = 4000;
    {
        // Lives in its own block so that the previous handler is back before the checks that
        // follow.
        CCountedAsserts asserts;
        // The count is tested before each rebuild, so the loop ends at the first assertion instead
        // of repeating it thousands of times.
        for (int i = 0; i < rebuilds && CCountedAsserts::s_count == 0; ++i)
            frame->UpdateWindowMenu();
        EXPECT_EQ(0, CCountedAsserts::s_count) << "the toolkit asserted on a rebuild";
    }
    for (wxMenuItem* item : window->GetMenuItems())
    {
        const int id = item->GetId();
        // Two ranges are allowed: 0 up to, but not including, SHRT_MAX, and the toolkit's
        // automatic ids. A separator is let through whatever its id is.
        EXPECT_TRUE(item->IsSeparator() || (id >= 0 && id < SHRT_MAX) || (id >= wxID_AUTO_LOWEST && id <= wxID_AUTO_HIGHEST))
            << id;
    }
    EXPECT_EQ(10u, AddedLabels(window).size());
    apptest::DestroyFrame(frame);
}

TEST(FrameMenus, ToolsItemsSendTheirIndexCountedFromTheLastClearing)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/ui"));
    // Drops what the suite's scripts logged while the frame was built, so the later comparison
    // sees the click alone.
    TakeLog();
    wxMenu* tools = MenuOf(frame, _("&Tools"));
    // The count includes the items that plugins put into Tools. Measuring from it keeps the test
    // independent of how many the fixture declares.
    const size_t before = tools->GetMenuItemCount();
    // Takes index 0 and is then cleared. "second" must get 0 again and "third" 1, which is why the
    // log expects "tools 1"; a count that ran on through the clearing would give 2.
    frame->AppendToolsMenuItem("first");
    frame->ClearToolsMenu();
    EXPECT_EQ(before, tools->GetMenuItemCount()) << "the plugins' own Tools items stay";
    frame->AppendToolsMenuItem("second");
    frame->AppendToolsMenuItem("third");
    ASSERT_EQ(before + 2, tools->GetMenuItemCount());
    // Positions start at 0, so the two new items stand at before and before + 1. With 4 items
    // there already, "third" would be at position 5.
    wxMenuItem* third = tools->FindItemByPosition(before + 1);
    EXPECT_EQ(wxT("third"), third->GetItemLabel());
    Select(frame, third->GetId());
    EXPECT_EQ(std::vector<std::string>{"tools 1 number"}, TakeLog());
    apptest::DestroyFrame(frame);
}

TEST(FrameMenus, RecentSolutionsOpenByTheirPlace)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/ui"));
    TakeLog();
    wxFileHistory* history = &CGlobalWindows::GetProjectView()->GetSolutionHistory();
    // A file history puts the newest file first, so adding c, b, a gives the order a, b, c.
    history->AddFileToHistory(wxT("/work/c.qmsln"));
    history->AddFileToHistory(wxT("/work/b.qmsln"));
    history->AddFileToHistory(wxT("/work/a.qmsln"));
    wxMenu* file = MenuOf(frame, _("&File"));
    wxMenu* recent = file->FindItem(file->FindItem(_("Recent Solutions")))->GetSubMenu();
    ASSERT_NE(nullptr, recent);
    EXPECT_EQ(3u, recent->GetMenuItemCount()) << "the list fills its submenu";

    // 5061 is the first place in the list: 5063 opens the third solution, c, and 5061 the first,
    // a. An id whose place is empty must add nothing to the log, hence two lines for four
    // commands.
    Select(frame, 5063);
    Select(frame, 5061);
    Select(frame, 5068);  // beyond the list
    Select(frame, 5053);  // no recent files yet
    EXPECT_EQ((std::vector<std::string>{"solution /work/c.qmsln", "solution /work/a.qmsln"}), TakeLog());
    apptest::DestroyFrame(frame);
}

namespace
{
// The payload comes from new[], so whoever releases it needs delete[]. It holds exactly the given
// bytes with no terminating zero; the size passed to the constructor is the only sign of where it
// ends. Empty bytes leave the payload as the constructor set it.
CRemoteResponse Response(TResponseResult result, long param1, unsigned long param2, const std::string& bytes)
{
    CRemoteResponse response(result, param1, param2, static_cast<unsigned int>(bytes.size()));
    if (!bytes.empty())
    {
        response.payload = new char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), response.payload);
    }
    return response;
}
}

TEST(FrameIdle, ResponsesReachPluginsAsTheirExactBytesOnePerStep)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/ui"));
    TakeLog();
    // Pump and queues belong to the test, so each step is made by hand and its return value can be
    // checked; g_rq is not involved.
    CDebugQueuePump pump;
    pump.ListExtensions();
    CResponseQueue responses;
    CCommandQueue commands;
    // Each value would show a wrong conversion: 4000000000 is more than a signed 32-bit number
    // holds, and the zero byte would cut the text to "ab" if it were read as a C string. The
    // length 4 is given for the same reason, since the string's constructor would otherwise stop
    // at the zero.
    responses.Push(Response(TResponseResult(-5), -7, 4000000000u, std::string("ab\0c", 4)));
    responses.Push(Response(RR_OK, 0, 0, "abc"));
    responses.Push(CRemoteResponse());

    EXPECT_TRUE(pump.Step(responses, commands, true)) << "more responses wait";
    EXPECT_TRUE(pump.Step(responses, commands, true));
    // This step hands on the third and last response. It returns false because nothing waits any
    // more, not because it did nothing.
    EXPECT_FALSE(pump.Step(responses, commands, true));
    EXPECT_FALSE(commands.Has()) << "no poll while responses came";
    // The last line comes from the default response: it arrives with the same result number as
    // RR_OK, zero parameters and an empty string.
    EXPECT_EQ((std::vector<std::string>{"response -5 -7 4000000000 \"ab\\000c\"", "response 1 0 0 \"abc\"",
                                        "response 1 0 0 \"\""}),
              TakeLog());
    apptest::DestroyFrame(frame);
}

TEST(FrameIdle, ADebugSessionQueuesOnePollAtATime)
{
    CMainFrm* frame = apptest::MakeFrame();
    CDebugQueuePump pump;
    CResponseQueue responses;
    CCommandQueue commands;
    pump.Step(responses, commands, false);
    EXPECT_FALSE(commands.Has()) << "no session, no poll";
    pump.Step(responses, commands, true);
    // The first poll is still in the queue, so this step must not add another.
    pump.Step(responses, commands, true);
    // Taking the poll out is what allows the next one, as the last step of the test shows.
    const CRemoteCommand poll = commands.Get();
    EXPECT_EQ(CW_POLL, poll.word);
    EXPECT_EQ(0, poll.param1);
    EXPECT_EQ(0u, poll.param2);
    EXPECT_EQ(0u, poll.size);
    EXPECT_EQ(nullptr, poll.payload);
    EXPECT_FALSE(commands.Has()) << "never two polls queued";
    pump.Step(responses, commands, true);
    EXPECT_TRUE(commands.Has()) << "the next poll once the last was taken";
    apptest::DestroyFrame(frame);
}

TEST(FrameIdle, AQueuedResponseIsHandedOnWithoutFurtherEvents)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/ui"));
    TakeLog();
    // Goes into the program's global queue, and nothing is posted to wake the event loop; the loop
    // has to find the responses by itself.
    for (int i = 0; i < 3; ++i)
        g_rq.Push(CRemoteResponse());
    EXPECT_TRUE(qmtest::PumpUntil([] { return !g_rq.Has(); }));
    EXPECT_EQ(3u, TakeLog().size());
    apptest::DestroyFrame(frame);
}

TEST(FramePanes, EachPaneIsRegisteredWithItsPlace)
{
    CMainFrm* frame = apptest::MakeFrame();
    struct Row
    {
        const wxChar* name;
        int direction, layer, row, position;
        bool captionShown, closeButton, hidden;
    };
    // (The docking manager numbers the shown panes of a dock from 0 when it
    // lays them out; the hidden Debug pane keeps the position it was given.)
    const Row rows[] = {
        {wxT("Output"), wxAUI_DOCK_BOTTOM, 1, 0, 0, false, false, false},
        {wxT("Workspace"), wxAUI_DOCK_LEFT, 2, 0, 0, true, true, false},
        {wxT("Debug"), wxAUI_DOCK_BOTTOM, 1, 0, 1, false, true, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // For an unknown name GetPane returns a reference to an empty pane, so IsOk has to be
        // asserted before the fields mean anything.
        const wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane(r.name);
        ASSERT_TRUE(pane.IsOk());
        EXPECT_EQ(r.name, pane.caption);
        EXPECT_EQ(r.direction, pane.dock_direction);
        EXPECT_EQ(r.layer, pane.dock_layer);
        EXPECT_EQ(r.row, pane.dock_row);
        // Output and Debug share the bottom dock, layer 1 and row 0, so the position alone tells
        // them apart.
        EXPECT_EQ(r.position, pane.dock_pos);
        EXPECT_EQ(r.captionShown, pane.HasCaption());
        EXPECT_EQ(r.closeButton, pane.HasCloseButton());
        EXPECT_EQ(r.hidden, !pane.IsShown());
    }
    EXPECT_TRUE(frame->GetAuiManager().GetPane(wxT("Editors")).dock_direction == wxAUI_DOCK_CENTER);
    apptest::DestroyFrame(frame);
}

// Found while the frame is built, before Plugins Output exists: a recent
// list that is no file is named there once the view is made, and stays.
TEST(FrameMenus, ARecentListThatIsAPipeIsNamedOnceInPluginsOutputAndLeftAlone)
{
    for (const wxChar* application : {wxT("Quillmere"), wxT("QuillmereSolution")})
    {
        SCOPED_TRACE(std::string(wxString(application).utf8_str()));
        const wxString store = CAppPaths::UserConfigFile(application);
        const std::string place = CLuaText::PathToLua(store);
        wxFileName::Mkdir(wxFileName(store).GetPath(), 0700, wxPATH_MKDIR_FULL);
        ::unlink(place.c_str());
        // The place was cleared first because mkfifo fails on an existing name. A pipe is a hard
        // case: opening one for reading blocks until a writer comes, so a start-up that simply
        // opened the list would hang.
        ASSERT_EQ(0, ::mkfifo(place.c_str(), 0600));
        CMainFrm* frame = apptest::MakeFrame(wxString());
        const wxString log = CGlobalWindows::GetPluginsOutput()->GetLogText();
        const wxString said = store + wxT(" is left alone (it is not a regular file)");
        EXPECT_NE(wxNOT_FOUND, log.Find(said)) << log;
        // The second search starts one character after the first hit, so any further mention would
        // be found.
        EXPECT_EQ(wxString::npos, log.find(said, log.find(said) + 1)) << "said once";
        apptest::DestroyFrame(frame);
        struct stat info;
        // Looked at after the frame is gone, so that anything written on closing is covered too.
        ASSERT_EQ(0, ::lstat(place.c_str(), &info));
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        ::unlink(place.c_str());
    }
}
