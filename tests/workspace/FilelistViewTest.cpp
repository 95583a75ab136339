// The file finder: what the filter keeps, how plugins fill the list, the
// keys of the filter box and the cells of each row.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "support/RealInput.h"
#include "panes/TextCtrl.h"
#include "scripting/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "support/PluginTexts.h"
#include "support/TestSupport.h"
#include "workspace/FilelistView.h"

namespace
{
class FileList : public testing::Test
{
protected:
    void SetUp() override
    {
        m_view = CGlobalWindows::GetFilelistView();
        ASSERT_NE(nullptr, m_view);
        m_list = m_view->GetList();
        m_view->Clear();
        m_view->GetFilterBox()->ChangeValue(wxEmptyString);
        m_dir = qmtest::MakeTempDir(wxT("files"));
        qmtest::TakeLuaText("tree_log");
    }

    void TearDown() override
    {
        m_view->Clear();
        m_view->GetFilterBox()->ChangeValue(wxEmptyString);
    }

    std::string File(const char* relative)
    {
        const wxString path = m_dir + wxT("/") + wxString::FromUTF8(relative);
        qmtest::WriteFile(path, "x\n");
        return qmtest::Narrow(path);
    }

    // The first column of every row.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            rows.push_back(qmtest::Narrow(m_list->GetItemText(row, 0).BeforeFirst(wxT('('))));
        return rows;
    }

    long Selected() { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

    void Key(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(m_view->GetFilterBox());
        m_view->GetFilterBox()->GetEventHandler()->ProcessEvent(key);
    }

    void Enter()
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, m_view->GetFilterBox()->GetId());
        enter.SetEventObject(m_view->GetFilterBox());
        m_view->GetFilterBox()->GetEventHandler()->ProcessEvent(enter);
    }

    CFilelistView* m_view = nullptr;
    CFileListCtrl* m_list = nullptr;
    wxString m_dir;
};

TEST_F(FileList, FilterMatchesTheFileNameCaseSensitively)
{
    for (const char* file : {"tab.c", "abc.h", "AB.c", "ab/x.c"})
        m_view->Add(File(file), "src");
    m_view->UpdateList();
    EXPECT_EQ((std::vector<std::string>{"tab.c", "abc.h", "AB.c", "x.c"}), Rows());

    m_view->GetFilterBox()->SetValue(wxT("ab"));
    EXPECT_EQ((std::vector<std::string>{"tab.c", "abc.h"}), Rows());
    EXPECT_EQ(0, Selected()) << "each change selects the first row";

    const std::string cell = qmtest::Narrow(m_list->GetItemText(0, 0));
    EXPECT_EQ("tab.c(" + qmtest::Narrow(m_dir) + ")", cell);
}

TEST_F(FileList, PluginsFillTheListPerTagAndRefreshWhenTheySay)
{
    const std::string a = File("a.c");
    const std::string b = File("b.c");
    m_view->Add(a, "one");
    m_view->Add(a, "two");
    m_view->Add(a, "one");
    m_view->Add(qmtest::Narrow(m_dir) + "/missing.c", "one");
    EXPECT_EQ(0, m_list->GetItemCount()) << "adding does not refresh";
    m_view->UpdateList();
    EXPECT_EQ((std::vector<std::string>{"a.c", "a.c"}), Rows());

    m_view->Add(b, "one");
    EXPECT_EQ(2, m_list->GetItemCount());
    m_view->Remove(a, "none");
    m_view->Remove(b, "two");
    EXPECT_EQ(2, m_list->GetItemCount()) << "nothing removed, nothing refreshed";
    m_view->Remove(a, "one");
    EXPECT_EQ((std::vector<std::string>{"a.c", "b.c"}), Rows()) << "a removal refreshes";
    EXPECT_EQ(0, Selected());

    m_view->Clear();
    EXPECT_EQ(0, m_list->GetItemCount());
    m_view->Add(a, "two");
    m_view->UpdateList();
    EXPECT_EQ(1, m_list->GetItemCount()) << "the entries went, the tags stay";
}

// A fill larger than one slice is looked at on disk at idle time: Update
// shows the rows once the last slice is done, in the order they came, and
// Clear drops what still waits.
TEST_F(FileList, ALargeFillShowsItsRowsAfterItsLastSliceAndClearDropsWhatWaits)
{
    const size_t count = 2 * CFilelistView::kSliceFiles + 1;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
    {
        names.push_back("f" + std::to_string(10000 + i) + ".c");
        m_view->Add(File(names.back().c_str()), "src");
    }
    m_view->Add(qmtest::Narrow(m_dir) + "/missing.c", "src");
    m_view->UpdateList();
    EXPECT_TRUE(m_view->IsFilling());
    EXPECT_EQ(0, m_list->GetItemCount()) << "no rows before the last slice";
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_view->IsFilling() && m_list->GetItemCount() > 0; }));
    EXPECT_EQ(names, Rows());
    EXPECT_EQ(0, Selected());

    // A removal first keeps what waits, so it removes a file added before it.
    m_view->Add(File("late.c"), "src");
    m_view->Add(File("later.c"), "src");
    m_view->Remove(qmtest::Narrow(m_dir) + "/late.c", "src");
    EXPECT_FALSE(m_view->IsFilling());
    EXPECT_EQ(count + 1, static_cast<size_t>(m_list->GetItemCount()));
    EXPECT_EQ("later.c", Rows().back());

    for (const std::string& name : names)
        m_view->Add(qmtest::Narrow(m_dir) + "/" + name, "other");
    m_view->UpdateList();
    m_view->Clear();
    EXPECT_FALSE(m_view->IsFilling());
    qmtest::PumpPending();
    EXPECT_EQ(0, m_list->GetItemCount()) << "nothing cleared comes back";
}

TEST_F(FileList, KeysOfTheFilterBoxSteerTheList)
{
    for (const char* file : {"one.c", "two.c", "three.c"})
        m_view->Add(File(file), "src");
    m_view->UpdateList();
    const struct
    {
        int key;
        long selected;
    } steps[] = {{WXK_DOWN, 1}, {WXK_DOWN, 2}, {WXK_DOWN, 2}, {WXK_UP, 1}, {WXK_UP, 0}, {WXK_UP, 0}};
    for (const auto& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(step.selected, Selected());
    }

    m_view->GetFilterBox()->SetValue(wxT("t"));
    EXPECT_EQ(2, m_list->GetItemCount());
    Key(WXK_ESCAPE);
    EXPECT_EQ(wxEmptyString, m_view->GetFilterBox()->GetValue());
    EXPECT_EQ(3, m_list->GetItemCount());
    EXPECT_EQ(0, Selected());

    // Enter hands the selected row's path to the plugins, then empties the filter.
    m_view->GetFilterBox()->SetValue(wxT("t"));
    Key(WXK_DOWN);
    Enter();
    EXPECT_EQ("file " + qmtest::Narrow(m_dir) + "/three.c", qmtest::TakeLuaText("tree_log"));
    EXPECT_EQ(wxEmptyString, m_view->GetFilterBox()->GetValue());
    EXPECT_EQ(3, m_list->GetItemCount());

    // With no row selected the first is taken.
    m_list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    ASSERT_EQ(-1, Selected());
    Enter();
    EXPECT_EQ("file " + qmtest::Narrow(m_dir) + "/one.c", qmtest::TakeLuaText("tree_log"));

    m_view->Clear();
    Enter();
    Key(WXK_DOWN);
    Key(WXK_UP);
    EXPECT_EQ("", qmtest::TakeLuaText("tree_log")) << "an empty list fires nothing";
}

TEST_F(FileList, SizesAndDatesAreReadWhenShown)
{
    const wxString big = m_dir + wxT("/big.bin");
    const int fd = open(big.fn_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, 3LL * 1024 * 1024 * 1024));
    close(fd);
    const std::string gone = File("gone.c");
    m_view->Add(qmtest::Narrow(big), "bin");
    m_view->Add(gone, "src");
    m_view->UpdateList();
    ASSERT_EQ(2, m_list->GetItemCount());
    EXPECT_EQ(wxT("3221225472"), m_list->GetItemText(0, 1));
    EXPECT_EQ(wxDateTime::Today().Format(wxT("%Y-%m-%d")), m_list->GetItemText(0, 2));
    EXPECT_EQ(wxT(""), m_list->OnGetItemText(0, 3));

    wxRemoveFile(wxString(gone.c_str(), wxConvLocal));
    EXPECT_EQ(wxT("-1"), m_list->GetItemText(1, 1));
    EXPECT_EQ(wxT(""), m_list->GetItemText(1, 2));
    m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Enter();
    EXPECT_EQ("file " + gone, qmtest::TakeLuaText("tree_log")) << "a vanished file is still handed over";
}

// A file a plugin found on its worker comes with its size and time: the
// view shows them and never looks at the file itself (here there is none to
// look at), in the order of adding among files it does look at.
TEST_F(FileList, AFileAddedWithItsFactsShowsThemWithoutALook)
{
    const std::string folder = qmtest::Narrow(m_dir) + "/elsewhere";
    const wxDateTime noon(1, wxDateTime::Mar, 2021, 12, 0, 0);
    const double time = static_cast<double>(noon.GetTicks());
    m_view->AddFile(folder + "/found.c", "src", 3.0 * 1024 * 1024 * 1024, time);
    m_view->Add(File("looked.c"), "src");
    m_view->AddFile(folder + "/empty.c", "src", 0, time);
    m_view->AddFile(folder + "/found.c", "src", 1, time);
    m_view->UpdateList();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_view->IsFilling(); }));
    EXPECT_EQ((std::vector<std::string>{"found.c", "looked.c", "empty.c"}), Rows()) << "a path is kept once per tag";
    EXPECT_EQ(wxT("3221225472"), m_list->GetItemText(0, 1));
    EXPECT_EQ(wxT("2021-03-01"), m_list->GetItemText(0, 2));
    EXPECT_EQ(wxT("2"), m_list->GetItemText(1, 1));
    EXPECT_EQ(wxT("0"), m_list->GetItemText(2, 1));
}

// A plugin that lists its files again (Clear, the adds, Update) leaves the
// user's filter and chosen row as they were, wherever the row moved to; a
// chosen file that went away leaves the first row chosen.
TEST_F(FileList, ARefillKeepsTheFilterAndTheChosenRow)
{
    for (const char* file : {"a.c", "b.c", "c.c", "b.h"})
        m_view->Add(File(file), "src");
    m_view->UpdateList();
    m_view->GetFilterBox()->SetValue(wxT(".c"));
    Key(WXK_DOWN);
    ASSERT_EQ((std::vector<std::string>{"a.c", "b.c", "c.c"}), Rows());
    ASSERT_EQ(1, Selected());

    const auto refill = [&](std::vector<const char*> files) {
        m_view->Clear();
        for (const char* file : files)
            m_view->Add(File(file), "src");
        m_view->UpdateList();
    };
    refill({"0.c", "a.c", "b.c", "c.c", "b.h"});
    EXPECT_EQ(wxT(".c"), m_view->GetFilterBox()->GetValue());
    EXPECT_EQ((std::vector<std::string>{"0.c", "a.c", "b.c", "c.c"}), Rows());
    EXPECT_EQ(2, Selected()) << "b.c stays chosen";

    refill({"a.c", "c.c"});
    EXPECT_EQ(0, Selected());
}

TEST_F(FileList, TheToolkitsRepaintKeepsTheSelection)
{
    for (const char* file : {"one.c", "two.c"})
        m_view->Add(File(file), "src");
    m_view->UpdateList();
    Key(WXK_DOWN);
    ASSERT_EQ(1, Selected());
    m_view->Update();
    m_list->Update();
    m_view->Refresh();
    qmtest::PumpPending();
    EXPECT_EQ(1, Selected());
}

TEST_F(FileList, AfterSelectingTheListTypingGoesToTheFilter)
{
    for (const char* file : {"alpha.c", "beta.c"})
        m_view->Add(File(file), "src");
    m_view->UpdateList();
    CGlobalWindows::SelectProjectView();
    CGlobalWindows::SelectFilelistView();
    wxTextCtrl* box = m_view->GetFilterBox();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == box; }));
    // Xvfb runs no window manager: the server gives keys to the window under
    // the pointer, which a test before this one may have left anywhere.
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    wxGetTopLevelParent(box)->Raise();
    qmtest::PumpPending();
    input.MoveTo(box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2));
    for (int key : {'B', 'E', 'T'})
        input.Tap(key);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return m_view->GetFilterBox()->GetValue() == wxT("bet"); }));
    EXPECT_EQ((std::vector<std::string>{"beta.c"}), Rows());
}

// Files named with each kind of text are listed, shown on one line, and
// handed to the plugins as their exact names; tags that differ in a byte are
// two tags.
// A plugin whose files are not ready yet asks to be called again: the view
// calls it once the wait is over, and a later ask replaces one waiting.
TEST_F(FileList, APluginThatAsksToLookAgainIsCalledOnceWhenItsWaitIsOver)
{
    ASSERT_EQ("", qmtest::RunLua("local view = Quillmere.CGW.GetFilelistView()\n"
                                 "view:LookAgainIn(60000)\n"
                                 "view:LookAgainIn(20)"));
    EXPECT_TRUE(m_view->IsLookingAgain());
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_view->IsLookingAgain(); }));
    qmtest::PumpPending();
    EXPECT_EQ("again", qmtest::TakeLuaText("tree_log"));
}

TEST_F(FileList, EachKindOfNameIsListedAndHandedBackAsItIs)
{
    const std::string dir = qmtest::Narrow(m_dir);
    std::vector<std::string> paths;
    for (const auto& text : qmtest::PluginTexts())
    {
        paths.push_back(dir + "/" + text.bytes + ".c");
        ASSERT_TRUE(qmtest::WriteFileAt(paths.back(), "x\n"));
        m_view->Add(paths.back(), "src");
    }
    m_view->Add(paths.front(), "caf\xE9");
    m_view->Add(paths.front(), "a\x80z");
    m_view->UpdateList();
    ASSERT_EQ(static_cast<long>(paths.size() + 2), m_list->GetItemCount());
    paths.push_back(paths.front());
    paths.push_back(paths.front());
    for (long row = 0; row < m_list->GetItemCount(); ++row)
    {
        const wxString shown = m_list->GetItemText(row, 0);
        EXPECT_TRUE(qmtest::ShowsOnOneLine(shown)) << qmtest::Narrow(shown);
        EXPECT_NE(wxT("-1"), m_list->GetItemText(row, 1)) << row;
        m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Enter();
        EXPECT_EQ("file " + paths[static_cast<size_t>(row)], qmtest::TakeLuaText("tree_log")) << row;
    }
}
}
