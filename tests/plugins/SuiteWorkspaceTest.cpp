// The bundled suite's ways to make and find files, under real input (XTest):
// File - New through the Add New Item dialog, the File list of the current
// folder and the Symbol view of a Lua document.
#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/timer.h>

#include "support/WindowManager.h"
#include "KeyInput.h"
#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "scripting/GlobalWindows.h"
#include "pluginhost/LuaInterpreter.h"
#include "platform/TestsOnly.h"
#include "platform/wxFlatNotebook.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"
#include "workspace/FilelistView.h"
#include "workspace/SymbolView.h"

using namespace suitetest;

namespace suiteworkspace
{
const char* const kFrameTitle = "Suite test frame";

// The path as the program hands it to plugins, byte for byte.
std::string Bytes(const wxString& path)
{
    return qmtest::Narrow(path);
}

// A file at a path given as bytes, which need not be text in the locale.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

wxPoint CentreOf(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

wxDialog* AddNewItemDialog();

// Steps run one after the other from a timer, each until it answers true:
// the way to act inside a modal dialog's own loop. A script still running
// after 30 s cancels the dialog, so that a failing test ends.
class Script : public wxTimer
{
public:
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) { Start(50); }
    ~Script() override { Stop(); }

    bool Done() const { return m_next == m_steps.size(); }
    size_t Step() const { return m_next; }

    void Notify() override
    {
        // A step may run a loop of its own (a message box): no step starts
        // while another runs.
        if (m_running || Done())
            return;
        if (++m_ticks > 600)
        {
            Stop();
            if (wxDialog* dialog = AddNewItemDialog())
                dialog->EndModal(wxID_CANCEL);
            return;
        }
        m_running = true;
        if (m_steps[m_next]())
            ++m_next;
        m_running = false;
        if (Done())
            Stop();
    }

private:
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    bool m_running = false;
};

// A step that acts (a click) until the effect shows, again every half second:
// a click sent before the window is up reaches whatever lies below it.
std::function<bool()> ActUntil(std::function<void()> act, std::function<bool()> done)
{
    auto ticks = std::make_shared<int>(0);
    return [=] {
        if (done())
            return true;
        if ((*ticks)++ % 10 == 0)
            act();
        return false;
    };
}

wxDialog* AddNewItemDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown() &&
                                                           dialog->GetTitle() == wxT("Add New Item"))
            return dialog;
    return nullptr;
}

wxButton* ButtonLabelled(wxWindow* root, const wxString& label)
{
    for (wxButton* button : Controls<wxButton>(root))
        if (button->GetLabel() == label)
            return button;
    return nullptr;
}

// Listings held back through the module's test seam, as a busy machine or a
// stalled mount holds them: while held, every listing the suite starts waits
// for a writer of a FIFO. Release lets every waiting one go on and holds no
// new one; it is called again and again while waiting for the effect, since
// a worker may come to the FIFO only after a release.
class HeldListings
{
public:
    HeldListings() : m_fifo(Bytes(qmtest::MakeTempDir(wxT("held"))) + "/hold")
    {
        m_made = mkfifo(m_fifo.c_str(), 0600) == 0;
        setenv(CTestsOnly::kStallListing, m_fifo.c_str(), 1);
    }
    ~HeldListings() { Release(); }
    HeldListings(const HeldListings&) = delete;
    HeldListings& operator=(const HeldListings&) = delete;

    bool Made() const { return m_made; }
    void Release()
    {
        unsetenv(CTestsOnly::kStallListing);
        const int fd = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }

private:
    std::string m_fifo;
    bool m_made = false;
};

// The times the text occurs in the output.
size_t Occurrences(const wxString& output, const wxString& text)
{
    size_t said = 0;
    for (size_t at = output.find(text); at != wxString::npos; at = output.find(text, at + 1))
        ++said;
    return said;
}

// Pumps the loop for the time given, gathering what Plugins Output says.
// While it lives, counts the looks at a folder that came back without its
// listing, each one the File list going on without it, and has a folder said
// silent only after an hour: a test that holds a listing back waits on those
// looks, not on a time a busy machine could stretch past the limit.
class CHeldLooks
{
public:
    CHeldLooks()
    {
        EXPECT_EQ("", qmtest::RunLua("local folder = require('qmcommon.folder')\n"
                                     "qm_held = { files = folder.files, silent = folder.SILENT_MS, looks = 0 }\n"
                                     "folder.SILENT_MS = 3600 * 1000\n"
                                     "folder.files = function(...)\n"
                                     "  local names, more, sizes, times = qm_held.files(...)\n"
                                     "  if not names then qm_held.looks = qm_held.looks + 1 end\n"
                                     "  return names, more, sizes, times\n"
                                     "end"));
    }
    ~CHeldLooks()
    {
        EXPECT_EQ("", qmtest::RunLua("local folder = require('qmcommon.folder')\n"
                                     "folder.files, folder.SILENT_MS = qm_held.files, qm_held.silent\n"
                                     "qm_held = nil"));
    }
    CHeldLooks(const CHeldLooks&) = delete;
    CHeldLooks& operator=(const CHeldLooks&) = delete;

    bool AtLeast(int looks) const
    {
        return qmtest::RunLua("assert(qm_held.looks >= " + std::to_string(looks) + ")").empty();
    }
};

void PumpFor(std::chrono::milliseconds time, wxString& output)
{
    const auto end = std::chrono::steady_clock::now() + time;
    qmtest::PumpUntil([&] {
        output += TakePluginsOutput();
        return std::chrono::steady_clock::now() >= end;
    }, time + std::chrono::seconds(30));
}

class SuiteWorkspace : public testing::Test
{
protected:
    // A window manager comes before the frame, as on a user's desktop.
    virtual bool Managed() const { return false; }

    void SetUp() override
    {
        ASSERT_TRUE(keys.IsOk());
        if (Managed())
        {
            manager = std::make_unique<notebooktest::WindowManager>();
            if (!manager->Running())
                GTEST_SKIP() << "no window manager";
        }
        launch = qmtest::MakeTempDir(wxT("launch"));
        ASSERT_TRUE(qmtest::WriteFile(launch + wxT("/started.txt"), "here\n"));
        ASSERT_TRUE(qmtest::WriteFile(launch + wxT("/notes.md"), "notes\n"));
        setenv("PWD", Bytes(launch).c_str(), 1);
        frame = MakeSuiteFrame();
        editors = frame->GetEditorManager();
        if (manager)
            manager->Activate(kFrameTitle);
        // One Lua state serves every frame of this process: the suite's start
        // is this frame's as well.
        ASSERT_EQ("", qmtest::RunLua("local w = package.loaded['qmcommon.workspace']\n"
                                     "if w then w.started = nil; w.listed = nil; w.launched = nil end"));
        // What the program does once its frame shows.
        CLuaInterpreterHolder::Instance().PrepareSuiteNames();
    }
    void TearDown() override
    {
        if (!frame)
            return;
        qmtest::RunLua("local f = package.loaded['qmcommon.folder']; if f then f.LIMIT, f.WAIT_MS = 10000, 50 end");
        suitetest::DestroySuiteFrame(frame);
    }

    // Clicks in a row at one spot would make a double click: a shift moves
    // the point right.
    void ClickInto(wxWindow* window, int shift = 0)
    {
        const wxPoint point = CentreOf(window) + wxPoint(shift, 0);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return window->IsShownOnScreen() && keys.IsOnTop(point, kFrameTitle, getpid()); }))
            << "the window stays covered";
        keys.Click(point);
        ASSERT_TRUE(qmtest::PumpUntil([window] { return wxWindow::FindFocus() == window; }))
            << "the window never had the focus; it is in "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : wxT("no window"));
    }

    CScintillaView* Current() { return editors->GetCurrentScintillaView(); }
    std::string CurrentPath()
    {
        CScintillaView* view = Current();
        return view ? view->GetFilePath() : std::string();
    }

    static wxListCtrl* ListOf(wxWindow* view) { return Controls<wxListCtrl>(view).front(); }
    static wxTextCtrl* FilterOf(wxWindow* view) { return Controls<wxTextCtrl>(view).front(); }
    static CFilelistView* FileList() { return CGlobalWindows::GetFilelistView(); }
    static CSymbolView* Symbols() { return CGlobalWindows::GetSymbolView(); }

    static std::vector<wxString> Rows(wxListCtrl* list)
    {
        std::vector<wxString> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row, 0));
        return rows;
    }

    // Steps of File - New in the dialog: the template clicked, the name
    // typed into the Name field, then Add clicked.
    std::vector<std::function<bool()>> PickTypeAndAdd(const wxString& label, const std::string& name,
                                                      wxString* location)
    {
        auto nameField = [] { return Controls<wxTextCtrl>(AddNewItemDialog())[1]; };
        return {
            [] {
                wxDialog* dialog = AddNewItemDialog();
                return dialog && dialog->IsShownOnScreen();
            },
            ActUntil(
                [this, label] {
                    wxListCtrl* list = Controls<wxListCtrl>(AddNewItemDialog()).front();
                    const long item = list->FindItem(-1, label);
                    wxRect rect;
                    if (item >= 0 && list->GetItemRect(item, rect, wxLIST_RECT_LABEL))
                        keys.Click(list->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
                },
                [label] {
                    wxListCtrl* list = Controls<wxListCtrl>(AddNewItemDialog()).front();
                    const long item = list->FindItem(-1, label);
                    return item >= 0 && list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == item;
                }),
            [location] {
                // Description, Name and Location, in the dialog's order.
                *location = Controls<wxTextCtrl>(AddNewItemDialog())[2]->GetValue();
                return true;
            },
            ActUntil([this, nameField] { keys.Click(CentreOf(nameField())); },
                     [nameField] { return wxWindow::FindFocus() == nameField(); }),
            [this, name] {
                keys.Type(name);
                return true;
            },
            [name, nameField] { return Bytes(nameField()->GetValue()) == name; },
            [this] {
                keys.Click(CentreOf(ButtonLabelled(AddNewItemDialog(), wxT("&Add..."))));
                return true;
            },
        };
    }

    // File - New by its key: C source picked, a name typed, Add clicked; the
    // file opens coloured and Ctrl+S saves what is typed into it.
    void MakeACFileWithCtrlN()
    {
        CScintillaView* first = Open(frame, MakeFile(wxT("readme.txt"), "first\n"));
        ASSERT_NE(nullptr, first);
        const wxString here = wxFileName(first->GetFilePath()).GetPath();
        ClickInto(first);

        // The key goes where the X server has the focus (a window manager
        // gives it to the frame on the click).
        ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.HasFocus(kFrameTitle, getpid()); }));
        wxString location;
        Script dialog(PickTypeAndAdd(wxT("C source"), "hello", &location));
        keys.Chord("ctrl", "n");
        const wxString made = here + wxT("/hello.c");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return dialog.Done() && CurrentPath() == Bytes(made); }))
            << "step " << dialog.Step() << ", " << CurrentPath() << "\n" << TakePluginsOutput();
        EXPECT_EQ(here, location) << "the dialog starts in the current document's folder";
        EXPECT_EQ("#include <stdio.h>\n", qmtest::ReadFile(made));
        CScintillaView* view = Current();
        EXPECT_EQ(wxSTC_LEX_CPP, view->GetLexer());
        EXPECT_EQ(wxT("hello.c"), view->GetTabText());

        ClickInto(view);
        keys.Chord("ctrl", "End");
        keys.Type("int x;");
        ASSERT_TRUE(qmtest::PumpUntil([view] { return view->GetText().EndsWith(wxT("int x;")); })) << view->GetText();
        keys.Chord("ctrl", "s");
        EXPECT_TRUE(qmtest::PumpUntil([&] { return qmtest::ReadFile(made) == "#include <stdio.h>\nint x;"; }))
            << qmtest::ReadFile(made) << TakePluginsOutput();
    }

    void OpenOddNamesFromTheFileList()
    {
        struct SName
        {
            std::string bytes;
            const char* typed;
        };
        const SName names[] = {
            {"it's quote.txt", "quote"},
            {"$(x) dollar.sh", "dollar"},
            {"with space.c", "space"},
            {"new\nline.txt", "line"},
            {"caf\xE9 latin.txt", "latin"},
        };
        const wxString folder = qmtest::MakeTempDir(wxT("odd"));
        const std::string base = Bytes(folder) + "/";
        for (const SName& name : names)
            ASSERT_TRUE(WriteBytes(base + name.bytes, name.bytes + "\n")) << name.bytes;
        ASSERT_TRUE(wxFileName::Mkdir(folder + wxT("/a folder")));
        ASSERT_EQ(0, symlink("nowhere", (base + "dangling").c_str()));
        ASSERT_EQ(0, mkfifo((base + "fifo").c_str(), 0600));
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/anchor.txt"), "anchor\n"));
        ASSERT_NE(nullptr, Open(frame, folder + wxT("/anchor.txt")));

        wxListCtrl* list = ListOf(FileList());
        ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 6; }))
            << "the five files and anchor.txt, no folder, link or pipe: " << list->GetItemCount();
        for (const SName& name : names)
        {
            SCOPED_TRACE(name.typed);
            ASSERT_TRUE(qmtest::PumpUntil([] { return FileList()->IsShownOnScreen(); }));
            ClickInto(FilterOf(FileList()), 16 * static_cast<int>(&name - names) - 32);
            keys.Type(name.typed);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 1; })) << list->GetItemCount();
            keys.Press("Return");
            EXPECT_TRUE(qmtest::PumpUntil([&] { return CurrentPath() == base + name.bytes; }))
                << CurrentPath() << "\n" << TakePluginsOutput();
            EXPECT_EQ(6, list->GetItemCount()) << "Enter empties the filter";
            EXPECT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == Current(); }))
                << "the opened file has the focus";
        }
    }

    void GoToALuaFunctionFromTheSymbolView()
    {
        const std::string source = "local M = {}\n"
                                   "\n"
                                   "local function helper(a)\n"
                                   "  return a\n"
                                   "end\n"
                                   "\n"
                                   "function M.first()\n"
                                   "end\n"
                                   "\n"
                                   "function M.second(x)\n"
                                   "  return helper(x)\n"
                                   "end\n"
                                   "return M\n";
        CScintillaView* view = Open(frame, MakeFile(wxT("mod.lua"), source));
        ASSERT_NE(nullptr, view);
        wxListCtrl* list = ListOf(Symbols());
        ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 3; })) << list->GetItemCount();
        EXPECT_EQ((std::vector<wxString>{wxT("helper"), wxT("M.first"), wxT("M.second")}), Rows(list));

        CGlobalWindows::SelectSymbolView();
        ClickInto(FilterOf(Symbols()));
        keys.Type("sec");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 1; }));
        keys.Press("Return");
        EXPECT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == view && view->GetCurrentLine() == 9; }))
            << view->GetCurrentLine();
        EXPECT_EQ(view->PositionFromLine(9), view->GetCurrentPos()) << "the caret stands at the line's start";

        // A function typed on a new line shows once the line is there.
        ClickInto(view);
        keys.Chord("ctrl", "End");
        keys.Type("function M.third() end\n");
        EXPECT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 4; })) << list->GetItemCount();

        // Another language leaves the view empty.
        ASSERT_NE(nullptr, Open(frame, MakeFile(wxT("plain.c"), "int f(void) { return 0; }\n")));
        EXPECT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 0; })) << list->GetItemCount();
    }

    // A row's file name, without its folder.
    static wxString NameOfRow(wxListCtrl* list, long row) { return list->GetItemText(row, 0).BeforeFirst(wxT('(')); }
    static bool HasRow(wxListCtrl* list, const wxString& name)
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (NameOfRow(list, row) == name)
                return true;
        return false;
    }

    // A folder of a few files, a document of it open and the File list
    // showing it with a filter typed and a row other than the first chosen;
    // then a file made in the folder from outside, which the list does not
    // hold yet.
    void ListAFolderAndMakeAFileFromOutside(wxString& folder, CScintillaView*& first, CScintillaView*& second)
    {
        folder = qmtest::MakeTempDir(wxT("outside"));
        for (const wxChar* name : {wxT("a.txt"), wxT("b.txt"), wxT("c.txt"), wxT("notes.md")})
            ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/") + name, "text\n"));
        first = Open(frame, folder + wxT("/a.txt"));
        ASSERT_NE(nullptr, first);
        second = Open(frame, folder + wxT("/b.txt"));
        ASSERT_NE(nullptr, second);
        wxListCtrl* list = ListOf(FileList());
        ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 4; })) << list->GetItemCount();
        ASSERT_TRUE(qmtest::PumpUntil([] { return FileList()->IsShownOnScreen(); }));
        ClickInto(FilterOf(FileList()));
        keys.Type(".txt");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 3; })) << list->GetItemCount();
        keys.Press("Down");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return Selected(list) == 1; })) << Selected(list);
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/added.txt"), "new\n"));
        qmtest::PumpPending();
        ASSERT_FALSE(HasRow(list, wxT("added.txt")));
    }

    // The list holds the file made from outside, under the filter typed, and
    // the row chosen is still chosen.
    void ExpectTheFileMadeFromOutsideAndTheChoiceKept()
    {
        wxListCtrl* list = ListOf(FileList());
        EXPECT_TRUE(qmtest::PumpUntil([&] { return HasRow(list, wxT("added.txt")); }))
            << list->GetItemCount() << "\n" << TakePluginsOutput();
        EXPECT_EQ(wxT(".txt"), FilterOf(FileList())->GetValue()) << "the filter is kept";
        EXPECT_EQ(4, list->GetItemCount()) << "added.txt, a.txt, b.txt and c.txt";
        const long selected = Selected(list);
        ASSERT_GE(selected, 0);
        EXPECT_EQ(wxT("b.txt"), NameOfRow(list, selected)) << "the row chosen stays chosen";
    }

    // Chooses the view's tab with a click.
    void ChooseTab(CScintillaView* view)
    {
        wxAuiTabCtrl* row = nullptr;
        int index = -1;
        ASSERT_TRUE(frame->GetNotebook()->FindTab(view, &row, &index));
        wxRect tab;
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            row->Refresh();
            row->Update();
            tab = row->GetPage(static_cast<size_t>(index)).rect;
            return !tab.IsEmpty();
        }));
        // Left of the middle: clear of the tab's close button.
        keys.Click(row->ClientToScreen(wxPoint(tab.x + tab.width / 3, tab.y + tab.height / 2)));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return Current() == view && wxWindow::GetCapture() == nullptr; }))
            << "the tab was not chosen";
    }

    static long Selected(wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

    std::unique_ptr<notebooktest::WindowManager> manager;
    KeyInput keys;
    wxString launch;
    CMainFrm* frame = nullptr;
    CEditorManager* editors = nullptr;
};

class SuiteWorkspaceManaged : public SuiteWorkspace
{
protected:
    bool Managed() const override { return true; }
};
}

using namespace suiteworkspace;

TEST_F(SuiteWorkspace, AtStartTheFileListShowsTheLaunchFolderOnItsPage)
{
    ASSERT_TRUE(qmtest::PumpUntil([] { return ListOf(FileList())->GetItemCount() == 2; }))
        << ListOf(FileList())->GetItemCount();
    EXPECT_TRUE(FileList()->IsShownOnScreen()) << "the Solution page shows the File list";
    const std::vector<wxString> rows = Rows(ListOf(FileList()));
    EXPECT_EQ(wxT("notes.md(") + launch + wxT(")"), rows[0]);
    EXPECT_EQ(wxT("started.txt(") + launch + wxT(")"), rows[1]);
}

TEST_F(SuiteWorkspace, CtrlNMakesACFileFromItsTemplateOpensItColouredAndCtrlSSavesIt)
{
    MakeACFileWithCtrlN();
}

TEST_F(SuiteWorkspaceManaged, UnderAWindowManagerCtrlNMakesACFileAsWell)
{
    MakeACFileWithCtrlN();
}

// The File list's folder is listed on a worker; one that does not answer
// (a stalled mount, stood in for by the module's test variable) holds no
// look of the UI thread past the look's own bound.
TEST_F(SuiteWorkspace, AFolderThatDoesNotAnswerLeavesKeysAnswering)
{
    const wxString folder = qmtest::MakeTempDir(wxT("stalled"));
    const std::string fifo = Bytes(folder) + "/stall";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    setenv(CTestsOnly::kStallListing, fifo.c_str(), 1);
    struct Release
    {
        std::string fifo;
        ~Release()
        {
            unsetenv(CTestsOnly::kStallListing);
            // Every worker waiting for a writer goes on.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    } release{fifo};

    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/typed.txt"), "text\n"));
    CScintillaView* view = Open(frame, folder + wxT("/typed.txt"));
    ASSERT_NE(nullptr, view);
    ClickInto(view);
    EXPECT_TRUE(qmtest::PumpUntil([] { return TakePluginsOutput().Contains(wxT("did not answer")); }));
    // Each Return adds a line, and each added line looks at the folder again:
    // every key is answered while the folder still gives nothing (only the
    // end of the test lets its worker go), so no look waits for the folder
    // past its own bound.
    for (int round = 0; round < 7; ++round)
    {
        const int lines = view->GetLineCount();
        keys.Press("Return");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetLineCount() > lines; })) << "Return " << round + 1;
    }
    view->SetSavePoint();
}

TEST_F(SuiteWorkspace, AddingANameThatExistsRefusesInABoxAndKeepsTheOldFile)
{
    CScintillaView* first = Open(frame, MakeFile(wxT("other.txt"), "x\n"));
    // The dialog starts in the folder of other.txt.
    const wxString existing = wxFileName(first->GetFilePath()).GetPath() + wxT("/old.c");
    ASSERT_TRUE(qmtest::WriteFile(existing, "precious\n"));
    ClickInto(first);

    qmtest::MessageBoxRecorder boxes;
    wxString location;
    auto steps = PickTypeAndAdd(wxT("C source"), "old", &location);
    steps.push_back([&boxes] { return !boxes.Boxes().empty(); });
    steps.push_back([] { return AddNewItemDialog() != nullptr; });
    steps.push_back([this] {
        keys.Click(CentreOf(ButtonLabelled(AddNewItemDialog(), wxT("&Cancel"))));
        return true;
    });
    Script dialog(steps);
    keys.Chord("ctrl", "n");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return dialog.Done() && AddNewItemDialog() == nullptr; }));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(wxNOT_FOUND, boxes.Boxes()[0].text.Find(wxT("already exists"))) << boxes.Boxes()[0].text;
    EXPECT_EQ("precious\n", qmtest::ReadFile(existing));
    EXPECT_EQ(first, Current()) << "nothing was opened";
}

TEST_F(SuiteWorkspace, TheFileListHoldsOddNamesAndTypingPartOfOneAndEnterOpensIt)
{
    OpenOddNamesFromTheFileList();
}

TEST_F(SuiteWorkspaceManaged, UnderAWindowManagerTheFileListOpensOddNamesAsWell)
{
    OpenOddNamesFromTheFileList();
}

TEST_F(SuiteWorkspace, AFolderOfMoreEntriesThanTheListTakesFillsItPartlyAndSaysSo)
{
    const wxString folder = qmtest::MakeTempDir(wxT("many"));
    for (const wxChar* name : {wxT("a.c"), wxT("b.c"), wxT("c.c"), wxT("d.c")})
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/") + name, "int x;\n"));
    ASSERT_EQ("", qmtest::RunLua("require('qmcommon.folder').LIMIT = 2"));
    TakePluginsOutput();
    ASSERT_NE(nullptr, Open(frame, folder + wxT("/a.c")));
    EXPECT_TRUE(qmtest::PumpUntil([] { return ListOf(FileList())->GetItemCount() == 2; }))
        << ListOf(FileList())->GetItemCount();
    EXPECT_NE(wxNOT_FOUND, TakePluginsOutput().Find(wxT("holds only part of ") + folder));
}

// The File list looks at a folder's files on disk in slices at idle time:
// an event posted just after a fill of 10,000 files began (as a key pressed
// then would be) runs before the list is full, and a key typed then is
// answered while it fills.
TEST_F(SuiteWorkspace, EventsRunWhileTenThousandFilesFillTheList)
{
    const wxString folder = qmtest::MakeTempDir(wxT("full"));
    const std::string base = Bytes(folder) + "/";
    for (int i = 1; i < 10000; ++i)
    {
        const int fd = open((base + "f" + std::to_string(10000 + i) + ".c").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    CScintillaView* view = Open(frame, MakeFile(wxT("typed.txt"), "abc\n"));
    ASSERT_NE(nullptr, view);
    ClickInto(view);
    const auto rows = [] { return ListOf(FileList())->GetItemCount(); };

    // Filled as the suite fills it when a document of that folder is current;
    // the listing itself, on its worker, may take its time on a busy machine.
    ASSERT_EQ("", qmtest::RunLua("require('qmcommon.folder').WAIT_MS = 20000\n"
                                 "local w = require('qmcommon.workspace'); w.listed = nil; w.show_folder('" +
                                 base + "')"));
    long rowsWhenPosted = -1;
    view->CallAfter([&] { rowsWhenPosted = rows(); });
    keys.Type("Q");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetText().Contains(wxT("Q")); })) << view->GetText();
    EXPECT_LT(rowsWhenPosted, 9999) << "the event waited for the whole fill";
    EXPECT_TRUE(qmtest::PumpUntil([&] { return rows() == 9999; })) << rows();
    view->SetSavePoint();
}

TEST_F(SuiteWorkspace, ALuaFilesFunctionsAreInTheSymbolViewAndEnterOnOneGoesToItsLine)
{
    GoToALuaFunctionFromTheSymbolView();
}

TEST_F(SuiteWorkspaceManaged, UnderAWindowManagerTheSymbolViewGoesToALineAsWell)
{
    GoToALuaFunctionFromTheSymbolView();
}

// Of a folder larger than the list takes, the list shows the first files by
// name, the whole way through the folder, and the open document wherever it
// falls; Plugins Output says one thing of it.
TEST_F(SuiteWorkspace, AFolderLargerThanTheListShowsItsFirstFilesByNameAndTheOpenDocument)
{
    const wxString folder = qmtest::MakeTempDir(wxT("huge"));
    const std::string base = Bytes(folder) + "/";
    // Made out of name order, so the folder's own order is not the names'.
    const int count = 20000;
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "f%05d.c", (i * 7919) % count);
        const int fd = open((base + name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/zz-open.txt"), "open\n"));
    ASSERT_EQ("", qmtest::RunLua("require('qmcommon.folder').LIMIT = 100"));
    TakePluginsOutput();
    ASSERT_NE(nullptr, Open(frame, folder + wxT("/zz-open.txt")));

    wxListCtrl* list = ListOf(FileList());
    ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetItemCount() == 101; })) << list->GetItemCount();
    for (long row = 0; row < 100; ++row)
        ASSERT_EQ(wxString::Format(wxT("f%05ld.c"), row), NameOfRow(list, row)) << row;
    EXPECT_EQ(wxT("zz-open.txt"), NameOfRow(list, 100)) << "the open document is listed";
    EXPECT_EQ(wxT("0"), list->GetItemText(0, 1));
    EXPECT_EQ(wxT("5"), list->GetItemText(100, 1));

    const wxString output = TakePluginsOutput();
    size_t said = 0;
    for (size_t at = output.find(folder); at != wxString::npos; at = output.find(folder, at + 1))
        ++said;
    EXPECT_EQ(1u, said) << output;
    EXPECT_NE(wxNOT_FOUND, output.Find(wxT("holds only part of ") + folder)) << output;
    EXPECT_NE(wxNOT_FOUND, output.Find(wxT("the first 100 by name, and the open document"))) << output;
}

// Coming back to the window from another one looks at the folder again.
TEST_F(SuiteWorkspaceManaged, AFileMadeFromOutsideShowsWhenTheWindowIsActivatedAgain)
{
    wxString folder;
    CScintillaView* first = nullptr;
    CScintillaView* second = nullptr;
    ListAFolderAndMakeAFileFromOutside(folder, first, second);
    if (HasFatalFailure())
        return;

    // Another program's window takes the focus by a click, then a click
    // brings the user back.
    notebooktest::ForeignWindow other(wxSize(240, 160));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return other.Viewable(); }));
    other.Activate();
    keys.Click(other.Middle());
    EXPECT_TRUE(qmtest::PumpUntil([&] { return !frame->IsActive(); })) << "the other window never became active";
    EXPECT_FALSE(HasRow(ListOf(FileList()), wxT("added.txt")));

    keys.Click(CentreOf(second));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return frame->IsActive(); })) << "the frame never became active again";
    ExpectTheFileMadeFromOutsideAndTheChoiceKept();
}

TEST_F(SuiteWorkspace, AFileMadeFromOutsideShowsWhenATabOfItsFolderIsChosen)
{
    wxString folder;
    CScintillaView* first = nullptr;
    CScintillaView* second = nullptr;
    ListAFolderAndMakeAFileFromOutside(folder, first, second);
    if (HasFatalFailure())
        return;

    ASSERT_NE(first, Current());
    ChooseTab(first);
    if (HasFatalFailure())
        return;
    ExpectTheFileMadeFromOutsideAndTheChoiceKept();
}

// A look held back (a busy machine) is taken up when it answers: the list
// fills by itself, under the filter typed and with the row chosen, and
// nothing is said.
TEST_F(SuiteWorkspace, AFolderHeldBackFillsTheListByItselfWhenItAnswersAndNothingIsSaid)
{
    wxString folder;
    CScintillaView* first = nullptr;
    CScintillaView* second = nullptr;
    ListAFolderAndMakeAFileFromOutside(folder, first, second);
    if (HasFatalFailure())
        return;
    const CHeldLooks looks;
    HeldListings held;
    ASSERT_TRUE(held.Made());
    wxString output = TakePluginsOutput();

    ChooseTab(first);
    if (HasFatalFailure())
        return;
    // The list looked, went on without the listing, and looked again.
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        output += TakePluginsOutput();
        return looks.AtLeast(2);
    })) << output;
    EXPECT_FALSE(HasRow(ListOf(FileList()), wxT("added.txt"))) << "the look was not held back";
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        held.Release();
        output += TakePluginsOutput();
        return HasRow(ListOf(FileList()), wxT("added.txt"));
    })) << output;
    ExpectTheFileMadeFromOutsideAndTheChoiceKept();
    output += TakePluginsOutput();
    EXPECT_EQ(wxNOT_FOUND, output.Find(wxT("did not answer"))) << output;
}

// A folder that gives nothing for ten seconds is said not to answer once,
// after several seconds, and is shown when it answers at last.
TEST_F(SuiteWorkspace, AFolderHeldBackForTenSecondsIsSaidOnceAfterSeveralSeconds)
{
    const wxString folder = qmtest::MakeTempDir(wxT("silent"));
    for (const wxChar* name : {wxT("a.txt"), wxT("b.txt"), wxT("c.txt")})
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/") + name, "text\n"));
    HeldListings held;
    ASSERT_TRUE(held.Made());
    wxString output = TakePluginsOutput();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(nullptr, Open(frame, folder + wxT("/a.txt")));

    const wxString said = wxT("The File list does not show ") + folder + wxT(": the folder did not answer.");
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        output += TakePluginsOutput();
        return output.Contains(said);
    })) << output;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "said too soon";
    EXPECT_EQ(0, ListOf(FileList())->GetItemCount());
    PumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(start + std::chrono::seconds(10) -
                                                                  std::chrono::steady_clock::now()),
            output);
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        held.Release();
        output += TakePluginsOutput();
        return ListOf(FileList())->GetItemCount() == 3;
    })) << ListOf(FileList())->GetItemCount();
    EXPECT_EQ(1u, Occurrences(output, wxT("did not answer"))) << output;
}

// The start-up look at the launch folder held back: the editor keeps the
// folder it was started in, and its File list fills once the folder answers.
TEST_F(SuiteWorkspace, AtStartALaunchFolderHeldBackIsKeptAndItsListFillsWhenItAnswers)
{
    const wxString started = qmtest::MakeTempDir(wxT("slowlaunch"));
    for (const wxChar* name : {wxT("one.txt"), wxT("two.txt"), wxT("three.txt")})
        ASSERT_TRUE(qmtest::WriteFile(started + wxT("/") + name, "text\n"));
    setenv("PWD", Bytes(started).c_str(), 1);
    const CHeldLooks looks;
    HeldListings held;
    ASSERT_TRUE(held.Made());
    wxString output = TakePluginsOutput();
    ASSERT_EQ("", qmtest::RunLua("local w = require('qmcommon.workspace')\n"
                                 "w.started, w.listed, w.launched = nil, nil, nil"));
    CLuaInterpreterHolder::Instance().PrepareSuiteNames();

    ASSERT_TRUE(qmtest::PumpUntil([&] {
        output += TakePluginsOutput();
        return looks.AtLeast(2);
    })) << output;
    wxListCtrl* list = ListOf(FileList());
    EXPECT_FALSE(HasRow(list, wxT("one.txt"))) << "the look was not held back";
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        held.Release();
        output += TakePluginsOutput();
        return list->GetItemCount() == 3;
    })) << list->GetItemCount() << "\n" << output;
    EXPECT_TRUE(HasRow(list, wxT("one.txt")));
    EXPECT_EQ("", qmtest::RunLua("local folder = require('qmcommon.workspace').working_folder()\n"
                                 "assert(folder == '" + Bytes(started) + "', folder)"));
    EXPECT_EQ(wxNOT_FOUND, output.Find(wxT("did not answer"))) << output;
}

// Of a folder larger than the list takes, Plugins Output says so once in a
// session, however often its tabs are chosen and the window is come back
// to, and what it says is true then.
TEST_F(SuiteWorkspace, APartlyListedFolderIsSaidOnceForEachFolderAndTrulySo)
{
    ASSERT_EQ("", qmtest::RunLua("require('qmcommon.folder').LIMIT = 2"));
    std::vector<wxString> folders;
    for (const wxChar* name : {wxT("parta"), wxT("partb")})
    {
        folders.push_back(qmtest::MakeTempDir(name));
        for (const wxChar* file : {wxT("a.txt"), wxT("b.txt"), wxT("c.txt"), wxT("zz.txt")})
            ASSERT_TRUE(qmtest::WriteFile(folders.back() + wxT("/") + file, "text\n"));
    }
    wxString output = TakePluginsOutput();
    for (int round = 0; round < 3; ++round)
        for (const wxString& folder : folders)
        {
            ASSERT_NE(nullptr, Open(frame, folder + wxT("/zz.txt")));
            ASSERT_TRUE(qmtest::PumpUntil([&] { return HasRow(ListOf(FileList()), wxT("zz.txt")); }));
            ASSERT_EQ("", qmtest::RunLua("require('qmcommon.workspace').look_again()"));
            output += TakePluginsOutput();
        }
    for (const wxString& folder : folders)
    {
        EXPECT_EQ(1u, Occurrences(output, wxT("holds only part of ") + folder + wxT(":"))) << output;
        EXPECT_EQ(1u, Occurrences(output, folder + wxT(": the folder has more than 2 files, and the list shows the "
                                                        "first 2 by name, and the open document.")))
            << output;
    }
}
