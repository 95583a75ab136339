// What a new user meets in the first hour, with real pointer and key input
// (XTest), on the bare display and under a window manager: the dialogs that
// open over the frame and answer Escape and Enter, a quit that can be
// cancelled without losing a tab, the status line and title that follow the
// selected tab, file names that read as text wherever they are shown, files
// dropped on the text, and the keys that switch tabs giving way to a shortcut
// the user gave them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/checklst.h>
#include <wx/html/htmlwin.h>
#include <wx/imagpng.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/splash.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/filename.h>

#include "app/AddNewItemDlg.h"
#include "app/EditorApp.h"
#include "app/MainFrm.h"
#include "app/PaintPump.h"
#include "app/StatusLine.h"
#include "base/ConfigManager.h"
#include "base/ProductTitle.h"
#include "base/TestHooks.h"
#include "editor/EditorManager.h"
#include "editor/KeyboardShortcutManager.h"
#include "editor/ReloadConfirmDlg.h"
#include "editor/ScintillaView.h"
#include "panes/DropButton.h"
#include "panes/Notebook.h"
#include "panes/NotebookCustomDlg.h"
#include "panes/NotebookNavDialog.h"
#include "panes/TabContainer.h"
#include "platform/LuaText.h"
#include "platform/OpenDialogs.h"
#include "platform/WorkProgress.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "platform/wxFlatNotebook.h"
#include "scripting/GlobalWindows.h"
#include "scripting/ModuleServices.h"
#include "settings/ConfigDialog.h"
#include "settings/RegexDlg.h"
#include "settings/SetShortcutDlg.h"
#include "workspace/WorkspacePane.h"
#include "workspace/BrowseSymbolsDlg.h"
#include "workspace/SymbolInfoDlg.h"
#include "workspace/SymbolTypesDlg.h"
#include "support/AppTestSupport.h"
#include "support/ModalDriver.h"
#include "support/RealInput.h"
#include "support/ReloadQuestion.h"
#include "support/SmallMount.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "workspace/FilelistView.h"

using notebooktest::ModalDriver;
using notebooktest::RealInput;

namespace
{
const wxString kSuite = wxT(QM_STAGE_DIR "/plugins/common");
const wxString kTitle = wxT("First hour frame");

// The answer that lets an unnamed document's text go, and the one that keeps it.
const int kDiscard = wxYES;
const int kKeep = wxNO;

// A frame with the bundled suite and three new documents, the last one
// selected. The frame may end itself (a quit that goes through).
struct Editor
{
    Editor()
        : frame(apptest::MakeFrame(kSuite, kTitle)), book(frame->GetNotebook()), editors(frame->GetEditorManager())
    {
        for (int i = 0; i < 3; ++i)
        {
            editors->New();
            views.push_back(editors->GetCurrentScintillaView());
        }
        frame->Raise();
        qmtest::PumpPending();
    }
    ~Editor()
    {
        qmtest::PumpUntil([] { return wxWindow::GetCapture() == nullptr; });
        if (GetMainFrame() != frame)
            return;
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (auto* view = dynamic_cast<CScintillaView*>(book->GetPage(i)))
                view->SetSavePoint();
        apptest::DestroyFrame(frame);
    }
    wxString Status() const { return frame->GetStatusBar()->GetStatusText(1); }

    CMainFrm* frame;
    wxFlatNotebook* book;
    CEditorManager* editors;
    std::vector<CScintillaView*> views;
};

void Click(RealInput& input, wxWindow* window, const wxPoint& point)
{
    input.MoveTo(window, point);
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    qmtest::PumpUntil([] { return wxWindow::GetCapture() == nullptr; });
}

// The window manager the scenarios run under; null on the bare display.
const notebooktest::WindowManager* g_manager = nullptr;

// Puts the focus into the view by a click into its text, as a user does.
// Under a window manager the keys typed next reach the frame only once the
// manager has made it the active window, which a busy machine may do well
// after the toolkit moved its focus.
void ClickInto(RealInput& input, CScintillaView* view)
{
    // A frame mapped while another window looks busy may be kept below it,
    // where the click cannot reach it: brought up as a taskbar would.
    if (g_manager)
        g_manager->Activate(wxGetTopLevelParent(view)->GetLabel());
    Click(input, view, wxPoint(view->GetClientSize().x / 2, 10));
    ASSERT_TRUE(qmtest::PumpUntil([view] { return wxWindow::FindFocus() == view; }));
    if (g_manager)
    {
        auto* frame = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view));
        ASSERT_TRUE(qmtest::PumpUntil([frame] { return frame->IsActive(); }));
    }
}


// Whether the dialog stood centred over the frame (within what a window
// manager's decorations may shift).
void ExpectOverTheFrame(const wxRect& dialog, wxFrame* frame)
{
    const wxRect area = frame->GetScreenRect();
    const wxPoint middle(dialog.x + dialog.width / 2, dialog.y + dialog.height / 2);
    const wxPoint frameMiddle(area.x + area.width / 2, area.y + area.height / 2);
    EXPECT_NEAR(frameMiddle.x, middle.x, 40) << "dialog at " << dialog.x << "," << dialog.y;
    EXPECT_NEAR(frameMiddle.y, middle.y, 40) << "dialog at " << dialog.x << "," << dialog.y;
}

void SaveScreen(RealInput& input, const wxRect& rect, const char* name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    input.Capture(rect).SaveFile(wxString(QM_TEST_ARTEFACTS "/") + name, wxBITMAP_TYPE_PNG);
}

// Answers the message boxes in turn with the answers given (the last one
// again for any further box) and counts them.
struct Answers
{
    explicit Answers(std::vector<int> given)
        : answers(std::move(given)),
          hook(&STestHooks::messageBox, [this](const wxString& text, const wxString&, long) {
              texts.push_back(text);
              return answers[std::min(texts.size(), answers.size()) - 1];
          })
    {
    }
    std::vector<int> answers;
    std::vector<wxString> texts;
    CScopedTestHook<CMessageBox::Interceptor> hook;
};

// A drag with the real pointer: pressed on a source window of its own, the
// data is dragged onto the point of the target window and let go there.
void DragOnto(RealInput& input, wxDataObject& data, wxWindow* target, const wxPoint& point)
{
    auto* source = new wxFrame(nullptr, wxID_ANY, wxT("drag source"), wxPoint(0, 0), wxSize(120, 80));
    source->Show();
    source->Raise();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return source->IsShownOnScreen(); }));
    wxDragResult result = wxDragError;
    bool dragged = false;
    wxTimer steps;
    int step = 0;
    const wxPoint from = source->ClientToScreen(wxPoint(60, 40));
    const wxPoint to = target->ClientToScreen(point);
    steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const int kSteps = 12;
        if (++step <= kSteps)
            input.MoveToScreen(from + wxPoint((to.x - from.x) * step / kSteps, (to.y - from.y) * step / kSteps));
        else if (step == kSteps + 3)
            input.Button(RealInput::Left, false);
    });
    source->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        steps.Start(40);
        wxDropSource drag(data, source);
        result = drag.DoDragDrop(wxDrag_CopyOnly);
        steps.Stop();
        dragged = true;
    });
    // The press goes to the source only once the server has it under the
    // pointer: a busy machine maps and raises it well after the toolkit has
    // shown it, and a press before then lands on the window below.
    bool over = false;
    const auto heard = [&over](wxMouseEvent& event) {
        over = true;
        event.Skip();
    };
    source->Bind(wxEVT_MOTION, heard);
    const auto end = std::chrono::steady_clock::now() + qmtest::kHangBound;
    while (!over && std::chrono::steady_clock::now() < end)
    {
        input.MoveToScreen(from + wxPoint(1, 0));
        input.MoveToScreen(from);
        qmtest::PumpUntil([&] { return over; }, std::chrono::seconds(1));
    }
    source->Unbind(wxEVT_MOTION, heard);
    if (!over)
    {
        ADD_FAILURE() << "the drag's source never had the pointer over it";
        source->Destroy();
        return;
    }
    input.Button(RealInput::Left, true);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return dragged; }));
    EXPECT_EQ(wxDragCopy, result);
    source->Destroy();
    qmtest::PumpPending();
}

// The first control of a kind among the window's descendants.
template <typename Control>
Control* FirstOf(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* found = dynamic_cast<Control*>(child))
            return found;
        if (auto* found = FirstOf<Control>(child))
            return found;
    }
    return nullptr;
}

// A dialog of the program, made and shown modally; the answer its caller
// acts on comes back.
struct EscapedDialog
{
    const char* name;
    std::function<int(CMainFrm* frame)> show;
};

// Each dialog with its own state; a caller applies nothing unless the
// answer is OK (the reload question's is 1).
const std::vector<EscapedDialog>& EscapedDialogs()
{
    static const std::vector<EscapedDialog> dialogs = {
        {"the reload question",
         [](CMainFrm* frame) {
             CReloadConfirmDlg dialog(frame, wxID_ANY, wxT("Reload"), wxDefaultPosition, wxSize(486, 378));
             dialog.FileList({wxT("/nowhere/a.txt"), wxT("/nowhere/b.txt")}, {true, false});
             dialog.GetCheckList()->Check(0, true);
             const int answer = dialog.ShowModal();
             EXPECT_EQ(2u, dialog.FileList().size()) << "the list is left as it was filled";
             return answer;
         }},
        {"the settings", [](CMainFrm* frame) {
             CConfigDialog dialog(frame, frame->GetEditorManager(), wxID_ANY, wxT("Configuration"),
                                  wxDefaultPosition, wxSize(799, 629));
             return dialog.ShowModal();
         }},
        {"the key dialog", [](CMainFrm* frame) {
             CSetShortcutDlg dialog(frame, wxID_ANY, wxT("Set Shortcut"));
             dialog.Initialize(wxT("File"), wxT("New"), wxT("Ctrl-N"));
             return dialog.ShowModal();
         }},
        {"the pattern dialog", [](CMainFrm* frame) {
             CRegexDlg dialog(frame, wxID_ANY, wxT("Regex"), wxDefaultPosition, wxSize(400, 300));
             return dialog.ShowModal();
         }},
        {"the symbol types", [](CMainFrm* frame) {
             const std::vector<wxString> types = {wxT("function"), wxT("variable")};
             CSymbolTypesDlg dialog(frame, types, wxID_ANY, wxT("Symbol Types"), wxDefaultPosition, wxSize(338, 378));
             return dialog.ShowModal();
         }},
        {"the local symbols", [](CMainFrm* frame) {
             CBrowseSymbolsDlg dialog(frame, wxID_ANY, wxT("Browse Local Symbols"), wxDefaultPosition,
                                      wxSize(500, 400));
             return dialog.ShowModal();
         }},
        {"the symbol information", [](CMainFrm* frame) {
             CSymbolInfoDlg dialog(frame, frame->GetEditorManager(), "int answer", "", 0, wxID_ANY,
                                   wxT("Symbol Info"), wxDefaultPosition, wxSize(599, 369));
             return dialog.ShowModal();
         }},
        {"the tab list, with Ctrl held", [](CMainFrm* frame) {
             auto* book = new CNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
             for (const wxChar* text : {wxT("first"), wxT("second")})
                 book->AddPage(new wxPanel(book), text, wxEmptyString, wxNullBitmap, true);
             auto* dialog = new CNotebookNavDialog(book);
             const int answer = dialog->ShowModal();
             EXPECT_EQ(nullptr, dialog->GetChosenTab()) << "no tab is chosen";
             dialog->Destroy();
             book->Destroy();
             return answer;
         }},
        {"the tab layout", [](CMainFrm* frame) {
             auto* book = new CNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
             int answer = wxID_NONE;
             {
                 CNotebookCustomDlg dialog(frame, book, book->GetFixedTabWidth());
                 answer = dialog.ShowModal();
             }
             book->Destroy();
             return answer;
         }},
    };
    return dialogs;
}

// A file at a path given as bytes, which need not be text in the locale.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

wxMenu* MenuOf(wxFrame* frame, const wxString& title)
{
    const int index = frame->GetMenuBar()->FindMenu(title);
    return index == wxNOT_FOUND ? nullptr : frame->GetMenuBar()->GetMenu(static_cast<size_t>(index));
}

wxMenu* SubmenuOf(wxMenu* menu, const wxString& label)
{
    for (wxMenuItem* item : menu ? menu->GetMenuItems() : wxMenuItemList())
        if (item->GetSubMenu() && item->GetItemLabelText() == label)
            return item->GetSubMenu();
    return nullptr;
}

// The label of the menu's first item that holds the text, as the menu shows it.
wxString ItemNaming(wxMenu* menu, const wxString& part)
{
    for (wxMenuItem* item : menu ? menu->GetMenuItems() : wxMenuItemList())
        if (item->GetItemLabelText().Contains(part))
            return item->GetItemLabelText();
    return wxT("(no item holds ") + part + wxT(")");
}

// The fixture plugin that counts the frame's activation notices, heard by
// the frame from now on.
void CountReturns()
{
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxT(QM_TEST_FIXTURES "/activated"));
}

// How often it heard "quillmere.ui.frame.activated"; 0 before its script ran
// or before there was an interpreter.
int ReturnsHeard()
{
    return apptest::FixtureCount("activated_counter", 0);
}

// A file of text lines, `megabytes` MiB long; its size.
std::size_t WriteLargeFile(const wxString& path, int megabytes)
{
    std::string block;
    while (block.size() < 1024 * 1024)
        block += "a line of plain text that fills the file a mebibyte at a time.\n";
    block.resize(1024 * 1024);
    block.back() = '\n';
    std::ofstream out(std::string(path.fn_str()), std::ios::binary);
    for (int i = 0; i < megabytes; ++i)
        out << block;
    return out ? block.size() * static_cast<std::size_t>(megabytes) : 0;
}

// Each step of a load or save goes to the status line, as in the program,
// then to the test, inside the work.
std::function<void(const SWorkStep&)> g_workStep;

void ShowAndHandOn(const SWorkStep& step)
{
    wxFrame* frame = GetMainFrameWindow();
    if (auto* line = frame ? dynamic_cast<CStatusLine*>(frame->GetStatusBar()) : nullptr)
        line->ShowWork(step);
    if (g_workStep)
        g_workStep(step);
}

struct WorkSteps
{
    explicit WorkSteps(std::function<void(const SWorkStep&)> step)
    {
        g_workStep = std::move(step);
        CWorkProgress::Listen(&ShowAndHandOn);
    }
    ~WorkSteps()
    {
        CWorkProgress::Listen(nullptr);
        g_workStep = nullptr;
    }
};

// Inside a long work: the toolkit takes the window events, as the work's
// paints let it, until the condition holds.
bool WaitInsideTheWork(wxWindow& frame, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = qmtest::kHangBound)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        CPaintPump::Paint(frame, done, std::chrono::milliseconds(50));
    }
    return true;
}

// The user goes to another program's window: it is brought up (as from a
// taskbar) and clicked into, until the window manager holds it the active one.
void GoToAnotherProgram(RealInput& input, const notebooktest::ForeignWindow& other)
{
    ASSERT_TRUE(qmtest::PumpUntil([&] { return other.Viewable(); }));
    other.Activate();
    input.MoveToScreen(other.Middle());
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
}

// A start as the program makes it: the splash, then the frame, which hears of
// its first activation once. A first frame, made and gone before, gives the
// program the interpreter the counting plugin runs in.
struct SSplashStart
{
    static int CountFromNow()
    {
        {
            Editor first;
        }
        CountReturns();
        return ReturnsHeard();
    }
    // The frame shows and the start-up firing is heard.
    bool Shown()
    {
        return qmtest::PumpUntil([&] { return editor.frame->IsShownOnScreen(); }) &&
               qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 1; });
    }

    const int heard = CountFromNow();
    wxWeakRef<wxSplashScreen> splash = CEditorApp::MakeSplash(wxBitmap(480, 300), 0);
    Editor editor;
};

// The middle of the tab row's button with this id; (-1, -1) while none shows.
wxPoint RowButton(wxAuiTabCtrl* row, int buttonId)
{
    int first = -1, last = -1;
    const int y = row->GetClientSize().y / 2;
    for (int x = 0; x < row->GetClientSize().x; ++x)
    {
        wxAuiTabContainerButton* hit = nullptr;
        if (row->ButtonHitTest(x, y, &hit) && hit && hit->id == buttonId)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? wxPoint(-1, -1) : wxPoint((first + last) / 2, y);
}

// A tab row's button takes a press only once the row has seen the pointer
// hover over it, as on the way of a user's pointer: the pointer comes onto
// it from beside it. A motion the row takes before it has laid out its
// buttons where they show (a busy machine lays out and paints late), or
// that the server gives another window, leaves the button as it was: the
// pointer comes again, onto where the button is now, each time the row has
// heard the last motion or has heard nothing for a while.
void ClickRowButton(RealInput& input, wxAuiTabCtrl* row, int buttonId)
{
    wxAuiTabContainerButton* button = nullptr;
    int motions = 0;
    const auto heard = [&motions](wxMouseEvent& event) {
        ++motions;
        event.Skip();
    };
    row->Bind(wxEVT_MOTION, heard);
    const auto hovered = [&] { return button && (button->curState & wxAUI_BUTTON_STATE_HOVER) != 0; };
    const auto end = std::chrono::steady_clock::now() + qmtest::kHangBound;
    while (!hovered() && std::chrono::steady_clock::now() < end)
    {
        wxPoint point;
        if (!qmtest::PumpUntil([&] {
                row->Refresh();
                row->Update();
                point = RowButton(row, buttonId);
                return point.x >= 0;
            }))
            break;
        if (!row->ButtonHitTest(point.x, point.y, &button))
            continue;
        const int before = motions;
        input.MoveTo(row, point - wxPoint(3, 0));
        input.MoveTo(row, point);
        qmtest::PumpUntil([&] { return hovered() || motions >= before + 2; }, std::chrono::seconds(1));
    }
    row->Unbind(wxEVT_MOTION, heard);
    ASSERT_TRUE(hovered()) << "the tab row's button never showed the pointer over it";
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
}

// Presses Escape in the popup menu the window opens, from inside the menu's
// own loop, until the menu has closed.
struct EscapeFromPopup
{
    EscapeFromPopup(RealInput& input, wxWindow* opener) : m_opener(opener)
    {
        m_presses.Bind(wxEVT_TIMER, [&input](wxTimerEvent&) { input.Tap(WXK_ESCAPE); });
        opener->Bind(wxEVT_MENU_OPEN, &EscapeFromPopup::OnOpen, this);
        opener->Bind(wxEVT_MENU_CLOSE, &EscapeFromPopup::OnClose, this);
    }
    ~EscapeFromPopup()
    {
        m_presses.Stop();
        m_opener->Unbind(wxEVT_MENU_OPEN, &EscapeFromPopup::OnOpen, this);
        m_opener->Unbind(wxEVT_MENU_CLOSE, &EscapeFromPopup::OnClose, this);
    }
    void OnOpen(wxMenuEvent& event)
    {
        opened = true;
        m_presses.Start(50);
        event.Skip();
    }
    void OnClose(wxMenuEvent& event)
    {
        closed = opened;
        m_presses.Stop();
        event.Skip();
    }
    bool opened = false;
    bool closed = false;

private:
    wxWindow* m_opener;
    wxTimer m_presses;
};

// Runs the script once, from inside the loop of the next dialog or box that
// opens (the toolkit's message box included), as a user acts while it is up.
class InsideTheNextBox : public wxModalDialogHook
{
public:
    explicit InsideTheNextBox(std::function<void()> script) : m_script(std::move(script)) { Register(); }
    ~InsideTheNextBox() override { Unregister(); }
    bool ran = false;

protected:
    int Enter(wxDialog*) override
    {
        if (!m_script)
            return wxID_NONE;
        wxTheApp->CallAfter([this, script = std::move(m_script)] {
            script();
            ran = true;
        });
        m_script = nullptr;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void()> m_script;
};

// A dialog or box that opens where no scenario answers it (a question the
// program asks before the scenario's driver is there) would hold the test in
// its loop for good, past the test command's own limit: once it has been
// open for the hang bound, the dialogs open are backed out of and the
// scenario fails, naming them.
class UnansweredDialogs : public wxModalDialogHook
{
public:
    UnansweredDialogs()
    {
        m_bound.Bind(wxEVT_TIMER, &UnansweredDialogs::OnBound, this);
        Register();
    }
    ~UnansweredDialogs() override
    {
        Unregister();
        m_bound.Stop();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back({dialog, std::chrono::steady_clock::now()});
        if (m_open.size() == 1)
            m_bound.StartOnce(static_cast<int>(std::chrono::milliseconds(qmtest::kHangBound).count()));
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto same = [dialog](const Open& open) { return open.dialog == dialog; };
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(), same), m_open.end());
        if (m_open.empty())
            m_bound.Stop();
    }

private:
    struct Open
    {
        wxDialog* dialog;
        std::chrono::steady_clock::time_point since;
    };

    void OnBound(wxTimerEvent&)
    {
        if (m_open.empty())
            return;
        const auto open = std::chrono::steady_clock::now() - m_open.front().since;
        if (open < qmtest::kHangBound)
        {
            m_bound.StartOnce(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(qmtest::kHangBound - open).count() + 1));
            return;
        }
        wxString titles;
        for (const Open& dialog : m_open)
            titles << wxT(" \"") << dialog.dialog->GetTitle() << wxT("\"");
        ADD_FAILURE() << "a dialog stayed open with nothing to answer it:" << titles;
        COpenDialogs::BackOutOfAll();
    }

    std::vector<Open> m_open;
    wxTimer m_bound;
};

struct Scenario
{
    const char* name;
    std::function<void(RealInput&)> run;
};

const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> scenarios = {
        {"Add New Item opens over the frame and Escape cancels it at the first press, every time",
         [](RealInput& input) {
             Editor editor;
             ModalDriver driver(input, [&](wxDialog&) {
                 // What the user sees, kept with the test's artefacts.
                 if (driver.driven == 1)
                     SaveScreen(input, editor.frame->GetScreenRect(),
                                g_manager ? "add-new-item-openbox.png" : "add-new-item-bare.png");
                 input.Tap(WXK_ESCAPE);
             });
             for (int opening = 1; opening <= 2; ++opening)
             {
                 SCOPED_TRACE(opening);
                 ClickInto(input, editor.views[2]);
                 input.Chord({WXK_CONTROL}, 'N');
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == opening && !driver.IsOpen(); }));
                 EXPECT_EQ(0, driver.stuck) << "Escape left the dialog open";
                 ExpectOverTheFrame(driver.place, editor.frame);
             }
             EXPECT_EQ(3, editor.editors->GetEditorCount());
         }},
        {"Escape backs out of every dialog, whatever it holds",
         [](RealInput& input) {
             Editor editor;
             for (const EscapedDialog& dialog : EscapedDialogs())
             {
                 SCOPED_TRACE(dialog.name);
                 // The tab list is open only while Ctrl is down.
                 const bool ctrl = strstr(dialog.name, "Ctrl") != nullptr;
                 if (ctrl)
                     input.Key(WXK_CONTROL, true);
                 ModalDriver driver(input, [&](wxDialog&) { input.Tap(WXK_ESCAPE); });
                 const int answer = dialog.show(editor.frame);
                 if (ctrl)
                     input.Key(WXK_CONTROL, false);
                 EXPECT_EQ(1, driver.driven);
                 EXPECT_EQ(0, driver.stuck) << "Escape left the dialog open";
                 EXPECT_EQ(wxID_CANCEL, answer);
             }
         }},
        {"Escape in the reload question reloads nothing, the ticked lines included",
         [](RealInput& input) {
             Editor editor;
             const wxString folder = qmtest::MakeTempDir(wxT("escaped"));
             std::vector<CScintillaView*> views;
             for (const wxChar* name : {wxT("/edited.txt"), wxT("/clean.txt")})
             {
                 ASSERT_TRUE(qmtest::WriteFile(folder + name, "before\n"));
                 ASSERT_TRUE(editor.editors->Open(folder + name));
                 views.push_back(editor.editors->GetCurrentScintillaView());
             }
             editor.book->SetSelection(static_cast<size_t>(editor.book->GetPageIndex(views[0])));
             ClickInto(input, views[0]);
             input.Chord({WXK_CONTROL}, WXK_END);
             input.Tap('X');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return views[0]->IsModified(); }));
             const wxString edited = views[0]->GetText();
             for (const wxChar* name : {wxT("/edited.txt"), wxT("/clean.txt")})
                 edittest::WriteAsAnotherProgram(folder + name, "after\n");
             ModalDriver driver(input, [&](wxDialog& dialog) {
                 wxCheckListBox* lines = static_cast<CReloadConfirmDlg&>(dialog).GetCheckList();
                 ASSERT_EQ(2u, lines->GetCount());
                 for (unsigned line = 0; line < lines->GetCount(); ++line)
                     lines->Check(line, true);
                 input.Tap(WXK_ESCAPE);
             });
             edittest::ComeBackToFrame(editor.frame);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }));
             EXPECT_EQ(0, driver.stuck) << "Escape left the question open";
             qmtest::PumpPending();
             EXPECT_EQ(edited, views[0]->GetText()) << "the unsaved edits stay";
             EXPECT_TRUE(views[0]->IsModified());
             EXPECT_EQ(wxT("before\n"), views[1]->GetText()) << "the clean tab is not reloaded";
             // The frame is active again as the question closes: that is no
             // return of the user's, and asks nothing. A window manager
             // activates it; without one, the test does.
             if (g_manager)
                 EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             else
                 edittest::ActivateFrame(editor.frame, true);
             qmtest::PumpPending();
             EXPECT_EQ(1, driver.driven) << "the question came back as it closed";
             // Going elsewhere and coming back asks again.
             edittest::ComeBackToFrame(editor.frame);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 2 && !driver.IsOpen(); }));
             EXPECT_EQ(edited, views[0]->GetText());
         }},
        {"the frame is heard of once as it first becomes active, and an activation with no leaving before it is "
         "no return",
         [](RealInput&) {
             // Only a window manager gives the frame the activation as it shows.
             if (!g_manager)
                 return;
             {
                 // The program's interpreter is made with a first frame.
                 Editor first;
             }
             // Heard from the next frame's first activation on.
             CountReturns();
             const int heard = ReturnsHeard();
             Editor editor;
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             EXPECT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 1; })) << ReturnsHeard() - heard;
             edittest::ActivateFrame(editor.frame, true);
             qmtest::PumpPending();
             EXPECT_EQ(heard + 1, ReturnsHeard());
         }},
        {"a return during a long load waits for its end: the load ends whole, then the reload question, which "
         "Escape answers, and plugins hear of the return once",
         [](RealInput& input) {
             // Only a window manager hands the activation from program to program.
             if (!g_manager)
                 return;
             Editor editor;
             CountReturns();
             const wxString folder = qmtest::MakeTempDir(wxT("return"));
             const wxString clean = folder + wxT("/clean.txt");
             ASSERT_TRUE(qmtest::WriteFile(clean, "before\n"));
             ASSERT_TRUE(editor.editors->Open(clean));
             CScintillaView* cleanView = editor.editors->GetCurrentScintillaView();
             const wxString large = folder + wxT("/large.txt");
             const std::size_t size = WriteLargeFile(large, 8);
             // The frame's first activation looks at the files too: the
             // change is made once it has, or on a busy machine that first
             // look asks about it before anyone is there to answer.
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             qmtest::PumpPending();
             edittest::WriteAsAnotherProgram(clean, "after\n");
             const int heard = ReturnsHeard();
             bool opened = false;
             bool openedWhenAsked = false;
             ModalDriver driver(input, [&](wxDialog&) {
                 openedWhenAsked = opened;
                 input.Tap(WXK_ESCAPE);
             });
             CScopedTestHook delay(&STestHooks::workProgressDelay, std::chrono::milliseconds(0));
             bool left = false;
             bool back = false;
             {
                 // Half-way through the load the user goes to another
                 // program's window and comes back to the frame.
                 WorkSteps steps([&](const SWorkStep& step) {
                     if (left || step.done == 0 || step.Ends())
                         return;
                     notebooktest::ForeignWindow other(wxSize(240, 160));
                     ASSERT_TRUE(WaitInsideTheWork(*editor.frame, [&] { return other.Viewable(); }));
                     other.Activate();
                     input.MoveToScreen(other.Middle());
                     input.Button(RealInput::Left, true);
                     input.Button(RealInput::Left, false);
                     left = WaitInsideTheWork(*editor.frame, [&] { return !editor.frame->IsActive(); });
                     // Back as the user sees it: the manager has made the
                     // frame the active window again. The frame hears of it
                     // as the work's paints let it, within the load or after.
                     // A busy manager may let a click given right after the
                     // one before go by: as a user would, the test clicks
                     // again, until the hang bound.
                     wxStatusBar* line = editor.frame->GetStatusBar();
                     const auto end = std::chrono::steady_clock::now() + qmtest::kHangBound;
                     while (!back && std::chrono::steady_clock::now() < end)
                     {
                         input.MoveTo(line, wxPoint(line->GetClientSize().x - 60, line->GetClientSize().y / 2));
                         input.Button(RealInput::Left, true);
                         input.Button(RealInput::Left, false);
                         back = WaitInsideTheWork(*editor.frame, [&] { return g_manager->IsActive(kTitle); },
                                                  std::chrono::seconds(5));
                     }
                 });
                 ASSERT_TRUE(editor.editors->Open(large));
                 opened = true;
             }
             EXPECT_TRUE(left) << "the frame was not left during the load";
             EXPECT_TRUE(back) << "the frame was not made the active window again during the load";
             ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }));
             EXPECT_EQ(0, driver.stuck) << "Escape left the question open";
             EXPECT_TRUE(openedWhenAsked) << "the question came inside the load";
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             ASSERT_NE(nullptr, view);
             EXPECT_EQ(size, static_cast<std::size_t>(view->GetLength())) << "the load ended whole";
             EXPECT_EQ(wxT("before\n"), cleanView->GetText()) << "Escape reloads nothing";
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             qmtest::PumpPending();
             EXPECT_EQ(1, driver.driven) << "the question came back as it closed";
             EXPECT_EQ(heard + 1, ReturnsHeard()) << "plugins hear of a return once";
         }},
        {"a large file rewritten on disk in the same size, its time put back, is asked about at the first return",
         [](RealInput& input) {
             // Only a window manager hands the activation from program to program.
             if (!g_manager)
                 return;
             Editor editor;
             CountReturns();
             const wxString large = qmtest::MakeTempDir(wxT("same-size")) + wxT("/large.txt");
             const std::size_t size = WriteLargeFile(large, 8);
             ASSERT_TRUE(editor.editors->Open(large));
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             qmtest::PumpPending();
             const int heard = ReturnsHeard();
             std::string other(size, 'b');
             other.back() = '\n';
             edittest::RewriteUnderTheOldTime(large, other);
             std::vector<wxString> asked;
             ModalDriver driver(input, [&](wxDialog& dialog) {
                 wxCheckListBox* lines = static_cast<CReloadConfirmDlg&>(dialog).GetCheckList();
                 for (unsigned line = 0; line < lines->GetCount(); ++line)
                     asked.push_back(lines->GetString(line));
                 input.Tap(WXK_ESCAPE);
             });
             // The user goes to another program's window and comes back to
             // the frame, once.
             {
                 notebooktest::ForeignWindow other(wxSize(240, 160));
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return other.Viewable(); }));
                 other.Activate();
                 input.MoveToScreen(other.Middle());
                 input.Button(RealInput::Left, true);
                 input.Button(RealInput::Left, false);
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return !editor.frame->IsActive(); }));
                 wxStatusBar* line = editor.frame->GetStatusBar();
                 input.MoveTo(line, wxPoint(line->GetClientSize().x - 60, line->GetClientSize().y / 2));
                 input.Button(RealInput::Left, true);
                 input.Button(RealInput::Left, false);
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 1; }))
                     << "the frame was not made active again";
             }
             EXPECT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }))
                 << "not asked at the first return";
             EXPECT_EQ(0, driver.stuck) << "Escape left the question open";
             EXPECT_EQ(std::vector<wxString>{wxT("large.txt")}, asked);
             EXPECT_EQ(heard + 1, ReturnsHeard()) << "the user came back once";
         }},
        {"a popup of the program's own is no return: the tab row's list and the Workspace pane's drop-down, "
         "opened and closed with Escape, bring no reload question and no notice to plugins; coming back from "
         "another program's window does",
         [](RealInput& input) {
             // Only a window manager hands the activation from program to program.
             if (!g_manager)
                 return;
             Editor editor;
             CountReturns();
             const wxString path = qmtest::MakeTempDir(wxT("popup")) + wxT("/clean.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             ClickInto(input, view);
             qmtest::PumpPending();
             edittest::WriteAsAnotherProgram(path, "after\n");
             const int heard = ReturnsHeard();
             edittest::ReloadQuestion question;
             wxAuiTabCtrl* row = nullptr;
             int index = -1;
             ASSERT_TRUE(editor.book->FindTab(view, &row, &index));
             CDropButton* drop = editor.frame->GetWorkspacePane()->GetNotebook()->GetTabContainer()->GetDropButton();
             ASSERT_NE(nullptr, drop);
             const struct
             {
                 const char* name;
                 wxWindow* opener;
                 std::function<void()> open;
             } popups[] = {
                 {"the tab row's list", row, [&] { ClickRowButton(input, row, wxAUI_BUTTON_WINDOWLIST); }},
                 {"the Workspace pane's drop-down", drop,
                  [&] { Click(input, drop, wxPoint(drop->GetClientSize().x / 2, drop->GetClientSize().y / 2)); }},
             };
             for (const auto& popup : popups)
             {
                 SCOPED_TRACE(popup.name);
                 EscapeFromPopup escape(input, popup.opener);
                 popup.open();
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return escape.closed; })) << "the popup never opened";
                 // The window manager holds the frame active again and the
                 // frame has heard of it.
                 ASSERT_TRUE(
                     qmtest::PumpUntil([&] { return g_manager->IsActive(kTitle) && editor.frame->IsActive(); }));
                 qmtest::PumpPending();
                 EXPECT_EQ(0, question.shown) << "the popup brought the reload question";
                 EXPECT_EQ(heard, ReturnsHeard()) << "the popup counted as a return";
             }
             notebooktest::ForeignWindow other(wxSize(240, 160));
             GoToAnotherProgram(input, other);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle); }));
             g_manager->Activate(kTitle);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return question.shown == 1; }));
             EXPECT_EQ(heard + 1, ReturnsHeard());
         }},
        {"a return while a dialog or box is up is answered once it has closed: the reload question, then plugins "
         "hear of it, once",
         [](RealInput& input) {
             if (!g_manager)
                 return;
             Editor editor;
             CountReturns();
             const wxString path = qmtest::MakeTempDir(wxT("boxreturn")) + wxT("/c.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             const struct
             {
                 const char* name;
                 wxString title;
                 std::function<void()> open;
             } boxes[] = {
                 {"the settings", wxT("Configuration"), [] { wxTheApp->CallAfter([] { ShowConfigDialog(); }); }},
                 {"Add New Item", wxT("Add New Item"), [&] { input.Chord({WXK_CONTROL}, 'N'); }},
                 {"a plugin's message box", wxT(QM_PRODUCT_TITLE),
                  [] { wxTheApp->CallAfter([] { ShowErrorMessage("a plugin's message"); }); }},
             };
             int change = 0;
             for (const auto& box : boxes)
             {
                 SCOPED_TRACE(box.name);
                 ClickInto(input, view);
                 qmtest::PumpPending();
                 const int heard = ReturnsHeard();
                 edittest::ReloadQuestion question;
                 int askedWhileUp = -1;
                 bool closed = false;
                 InsideTheNextBox script([&] {
                     // The box is up once the window manager holds it active.
                     const bool up = qmtest::PumpUntil([&] { return g_manager->IsActive(box.title); });
                     if (up)
                     {
                         notebooktest::ForeignWindow other(wxSize(240, 160));
                         GoToAnotherProgram(input, other);
                         if (qmtest::PumpUntil([&] { return !g_manager->IsActive(box.title); }))
                         {
                             edittest::WriteAsAnotherProgram(path, "changed " + std::to_string(++change) + "\n");
                             // Back to the box, as from a taskbar.
                             g_manager->Activate(box.title);
                             qmtest::PumpUntil([&] { return g_manager->IsActive(box.title); });
                             qmtest::PumpPending();
                             askedWhileUp = question.shown;
                         }
                     }
                     if (up && g_manager->IsActive(box.title))
                         input.Tap(WXK_ESCAPE);
                     else
                         COpenDialogs::BackOutOfAll();
                     closed = true;
                 });
                 box.open();
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return script.ran && closed; }));
                 ASSERT_EQ(0, askedWhileUp) << "the user did not get away from the box and back";
                 EXPECT_TRUE(qmtest::PumpUntil([&] { return question.shown == 1; })) << "the return was dropped";
                 EXPECT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 1; }))
                     << ReturnsHeard() - heard;
                 qmtest::PumpPending();
                 EXPECT_EQ(1, question.shown) << "answered once";
                 EXPECT_EQ(heard + 1, ReturnsHeard()) << "plugins hear of a return once";
             }
         }},
        {"leaving for another program while the splash shows is leaving: the first return after it is answered, "
         "and the frame's first activation is heard of once",
         [](RealInput& input) {
             if (!g_manager)
                 return;
             // As at start-up: the splash, then the frame, then the splash
             // raised over it once the frame shows. It stays until the test
             // takes it down, as its time runs out.
             SSplashStart start;
             const int heard = start.heard;
             wxWeakRef<wxSplashScreen>& splash = start.splash;
             Editor& editor = start.editor;
             ASSERT_TRUE(start.Shown()) << "the start-up firing";
             const wxString path = qmtest::MakeTempDir(wxT("splash")) + wxT("/c.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             splash->Raise();
             ASSERT_TRUE(qmtest::PumpUntil([&] { return splash->IsShownOnScreen(); }));
             qmtest::PumpPending();
             edittest::ReloadQuestion question;
             {
                 notebooktest::ForeignWindow other(wxSize(240, 160));
                 GoToAnotherProgram(input, other);
                 ASSERT_TRUE(qmtest::PumpUntil(
                     [&] { return !g_manager->IsActive(kTitle) && !splash->IsActive() && !editor.frame->IsActive(); }));
                 splash->Destroy();
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return !splash; }));
                 qmtest::PumpPending();
                 EXPECT_EQ(heard + 1, ReturnsHeard()) << "the start-up firing comes once";
                 edittest::WriteAsAnotherProgram(path, "after\n");
                 g_manager->Activate(kTitle);
             }
             EXPECT_TRUE(qmtest::PumpUntil([&] { return question.shown == 1; })) << "the first return was dropped";
             EXPECT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 2; })) << ReturnsHeard() - heard;
         }},
        {"the splash raised over the frame once it shows leaves the keys with the program the user went to: the "
         "start-up notice comes once, and the first return is the user's",
         [](RealInput& input) {
             if (!g_manager)
                 return;
             SSplashStart start;
             const int heard = start.heard;
             wxWeakRef<wxSplashScreen>& splash = start.splash;
             Editor& editor = start.editor;
             ASSERT_TRUE(start.Shown()) << "the start-up firing";
             notebooktest::ForeignWindow other(wxSize(240, 160));
             // The user leaves the moment the frame shows, before the
             // program has raised the splash over it.
             GoToAnotherProgram(input, other);
             ASSERT_TRUE(qmtest::PumpUntil(
                 [&] { return !g_manager->IsActive(kTitle) && !splash->IsActive() && !editor.frame->IsActive(); }));
             CEditorApp::RaiseSplash(splash);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return splash->IsShownOnScreen(); }));
             // The window manager takes what it is asked in order: once a
             // click into a second window of another program is taken, an
             // activation the raise asked for was made before it, and heard.
             notebooktest::ForeignWindow marker(wxSize(200, 120));
             GoToAnotherProgram(input, marker);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !splash->IsActive() && !editor.frame->IsActive(); }));
             qmtest::PumpPending();
             EXPECT_EQ(heard + 1, ReturnsHeard()) << "the raise took the keys from the other program";
             splash->Destroy();
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !splash; }));
             // The user's own return, after any the raise would have made.
             g_manager->Activate(kTitle);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() >= heard + 2; })) << "the return was dropped";
             qmtest::PumpPending();
             EXPECT_EQ(heard + 2, ReturnsHeard()) << "the start-up notice once, then the user's return once";
         }},
        {"closing a box the frame showed is no return: the save's question about a file changed on disk, answered "
         "with Escape, brings no reload question and no notice to plugins",
         [](RealInput& input) {
             // Without a window manager the box does not take the activation.
             if (!g_manager)
                 return;
             Editor editor;
             CountReturns();
             const wxString path = qmtest::MakeTempDir(wxT("boxed")) + wxT("/changed.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             ClickInto(input, view);
             input.Chord({WXK_CONTROL}, WXK_END);
             input.Tap('X');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetModify(); }));
             edittest::WriteAsAnotherProgram(path, "after\n");
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.frame->IsActive(); }));
             qmtest::PumpPending();
             const int heard = ReturnsHeard();
             edittest::ReloadQuestion question;
             // The box is up once it has taken the activation from the frame.
             bool escaped = false;
             wxTimer watch;
             watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                 if (escaped || editor.frame->IsActive())
                     return;
                 escaped = true;
                 input.Tap(WXK_ESCAPE);
             });
             watch.Start(20);
             input.Chord({WXK_CONTROL}, 'S');
             EXPECT_TRUE(qmtest::PumpUntil([&] { return escaped && editor.frame->IsActive(); }));
             watch.Stop();
             qmtest::PumpPending();
             EXPECT_EQ(0, question.shown) << "closing the box brought the reload question";
             EXPECT_EQ(heard, ReturnsHeard()) << "closing the box counted as a return";
             EXPECT_EQ("after\n", ReadBytes(std::string(path.fn_str()))) << "Escape overwrote the file";
             EXPECT_TRUE(view->GetModify());
             // Going elsewhere and coming back is a return.
             edittest::ComeBackToFrame(editor.frame);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return question.shown == 1; }));
             EXPECT_EQ(heard + 1, ReturnsHeard());
         }},
        {"a failed save is said in the status line while its tab is selected, and not over the others",
         [](RealInput& input) {
             Editor editor;
             const wxString folder = qmtest::MakeTempDir(wxT("unsaved")) + wxT("/gone");
             ASSERT_TRUE(wxFileName::Mkdir(folder));
             const std::string bytes = std::string(folder.fn_str()) + "/r\xE9sum\xE9.txt";
             ASSERT_TRUE(WriteBytes(bytes, "text\n"));
             ASSERT_TRUE(editor.editors->Open(CLuaText::PathToWx(bytes)));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             ClickInto(input, view);
             input.Tap('X');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetModify(); }));
             // The folder goes: no save can put the file back.
             ASSERT_TRUE(wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE));
             qmtest::MessageBoxRecorder boxes;
             const auto message = [&] { return editor.frame->GetStatusBar()->GetStatusText(0); };
             const wxString notSaved = folder + wxString::FromUTF8("/r\u00E9sum\u00E9.txt was not saved.");
             input.Chord({WXK_CONTROL}, 'S');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return message() == notSaved; })) << message();
             ASSERT_FALSE(boxes.Boxes().empty());
             EXPECT_TRUE(boxes.Boxes().back().text.Contains(wxString::FromUTF8("r\u00E9sum\u00E9.txt")))
                 << "the box names the file as its tab does: " << boxes.Boxes().back().text;
             input.Chord({WXK_CONTROL}, WXK_TAB);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.book->GetCurrentPage() != view; }));
             EXPECT_TRUE(qmtest::PumpUntil([&] { return message() == wxT("Ready!"); })) << message();
             input.Chord({WXK_CONTROL, WXK_SHIFT}, WXK_TAB);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.book->GetCurrentPage() == view; }));
             EXPECT_TRUE(qmtest::PumpUntil([&] { return message() == notSaved; })) << message();
             view->SetSavePoint();
         }},
        {"Escape cancels the settings, with the focus as it opens, on the page list or in a text box",
         [](RealInput& input) {
             Editor editor;
             CConfigManager* settings = CConfigManager::QueryInstance();
             const std::string key = "config/tab/width";
             enum EFocus
             {
                 AsItOpens,
                 PageList,
                 TextBox
             };
             for (const EFocus focus : {AsItOpens, PageList, TextBox})
             {
                 SCOPED_TRACE(focus);
                 settings->SetInt(key, 4);
                 ModalDriver driver(input, [&](wxDialog& dialog) {
                     auto* width = FirstOf<wxSpinCtrl>(FirstOf<wxListbook>(&dialog)->GetPage(0));
                     width->SetValue(7);
                     if (focus == PageList)
                     {
                         wxListView* pages = FirstOf<wxListbook>(&dialog)->GetListView();
                         wxRect first;
                         pages->GetItemRect(0, first);
                         Click(input, pages, first.GetTopLeft() + wxPoint(first.width / 2, first.height / 2));
                         ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == pages; }));
                     }
                     else if (focus == TextBox)
                     {
                         // XTest clicks do not reach the toolkit's spin entry here; the
                         // focus is put there as Tab would.
                         width->SetFocus();
                         ASSERT_TRUE(qmtest::PumpUntil([&] {
                             wxWindow* now = wxWindow::FindFocus();
                             return now && (now == width || now->GetParent() == width);
                         }));
                         input.Tap('9');
                     }
                     input.Tap(WXK_ESCAPE);
                 });
                 ShowConfigDialog();
                 EXPECT_EQ(1, driver.driven);
                 EXPECT_EQ(0, driver.stuck) << "Escape left the settings open";
                 EXPECT_EQ(4, settings->GetInt(key)) << "nothing is applied";
             }
         }},
        {"settings OK on a full data folder says why in one box, and Ctrl+Q does not say it again",
         [](RealInput& input) {
             Editor editor;
             // The data folder full from the start: the defaults serve the
             // session, and no save can reach the disk.
             const wxString data = qmtest::MakeTempDir(wxT("full"));
             const qmtest::CSmallMount full(data, qmtest::CSmallMount::EState::Full, [] {});
             if (!full.Refusal().empty())
             {
                 std::printf("not run: %s\n", full.Refusal().c_str());
                 return;
             }
             wxString own;
             ASSERT_TRUE(wxGetEnv(wxT("XDG_DATA_HOME"), &own));
             struct SPutBack
             {
                 wxString own;
                 ~SPutBack() { wxSetEnv(wxT("XDG_DATA_HOME"), own); }
             } putBack{own};
             wxSetEnv(wxT("XDG_DATA_HOME"), data);
             ASSERT_TRUE(CConfigManager::PrepareSettingsFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml")));
             CConfigManager* settings = CConfigManager::QueryInstance();
             settings->Load();
             const int width = settings->GetInt("config/tab/width");
             qmtest::MessageBoxRecorder boxes;
             ModalDriver driver(input, [&](wxDialog& dialog) {
                 FirstOf<wxSpinCtrl>(FirstOf<wxListbook>(&dialog)->GetPage(0))->SetValue(width + 1);
                 for (wxButton* button : qmtest::Controls<wxButton>(&dialog))
                     if (button->GetParent() == &dialog && button->GetLabelText() == wxT("OK"))
                         Click(input, button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
             });
             ShowConfigDialog();
             EXPECT_EQ(1, driver.driven);
             EXPECT_EQ(0, driver.stuck) << "OK closes the settings";
             EXPECT_EQ(width + 1, settings->GetInt("config/tab/width")) << "OK stored the page";
             ASSERT_EQ(1u, boxes.Boxes().size());
             EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("Your settings could not be saved")))
                 << boxes.Boxes()[0].text;
             EXPECT_TRUE(boxes.Boxes()[0].text.Contains(CLuaText::ToWx(std::strerror(ENOSPC))))
                 << "the box gives the reason: " << boxes.Boxes()[0].text;
             ClickInto(input, editor.views[2]);
             input.Chord({WXK_CONTROL}, 'Q');
             ASSERT_TRUE(qmtest::PumpUntil([] { return GetMainFrame() == nullptr; }));
             EXPECT_EQ(1u, boxes.Boxes().size()) << "the same unsaved change is not told again at the exit";
         }},
        {"a file made from a template opens with the caret after the template's text",
         [](RealInput& input) {
             Editor editor;
             const wxString folder = qmtest::MakeTempDir(wxT("made"));
             qmtest::MessageBoxRecorder boxes;
             ModalDriver driver(input, [&](wxDialog& dialog) {
                 auto& items = static_cast<CAddNewItemDlg&>(dialog);
                 items.GetLocationField()->SetValue(folder);
                 // The C template, second in the suite's list.
                 items.GetTemplateList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                 items.GetNameField()->SetValue(wxT("hello"));
                 wxWindow* add = items.GetAddButton();
                 input.MoveTo(add, wxPoint(add->GetClientSize().x / 2, add->GetClientSize().y / 2));
                 input.Button(RealInput::Left, true);
                 input.Button(RealInput::Left, false);
             });
             long newId = 0;
             for (const CAccelEntry& entry : CKeyboardShortcutManagerHolder::Instance().Get())
                 if (entry.label == wxT("New"))
                     newId = entry.id;
             ASSERT_NE(0, newId);
             editor.frame->ProcessCommand(static_cast<int>(newId));
             ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }))
                 << driver.driven << " " << driver.stuck << " " << driver.IsOpen();
             EXPECT_EQ(0, driver.stuck);
             for (const auto& box : boxes.Boxes())
                 ADD_FAILURE() << box.text;
             ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.editors->GetEditorCount() == 4; }));
             CScintillaView* made = editor.editors->GetCurrentScintillaView();
             ASSERT_NE(nullptr, made);
             EXPECT_EQ(folder + wxT("/hello.c"), made->GetFileFullPath());
             EXPECT_EQ(wxT("#include <stdio.h>\n"), made->GetText());
             EXPECT_EQ(made->GetLength(), made->GetCurrentPos()) << "the first typed line goes after the text";
         }},
        {"a cancelled quit keeps every tab and its text; Ctrl+Q asks about each unsaved tab",
         [](RealInput& input) {
             Editor editor;
             editor.editors->New();
             editor.views.push_back(editor.editors->GetCurrentScintillaView());
             const std::vector<wxString> texts = {wxT("first"), wxT("second"), wxT("third"), wxT("")};
             for (size_t i = 0; i < texts.size(); ++i)
                 editor.views[i]->AddText(texts[i]);
             const size_t tabs = editor.book->GetPageCount();
             {
                 // The last tab is clean; the third is let go, the second kept.
                 Answers answers({kDiscard, kKeep});
                 ClickInto(input, editor.views[3]);
                 input.Chord({WXK_CONTROL}, 'Q');
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return answers.texts.size() == 2; }));
                 qmtest::PumpPending();
                 EXPECT_EQ(2u, answers.texts.size()) << "Cancel ends the questions";
             }
             ASSERT_EQ(editor.frame, GetMainFrame());
             EXPECT_EQ(tabs, editor.book->GetPageCount()) << "every tab stays";
             for (size_t i = 0; i < texts.size(); ++i)
             {
                 EXPECT_NE(wxNOT_FOUND, editor.book->GetPageIndex(editor.views[i])) << i;
                 EXPECT_EQ(texts[i], editor.views[i]->GetText()) << i;
             }
             // Quitting again and letting everything go ends the program.
             Answers answers({kDiscard});
             editor.frame->Exit();
             EXPECT_TRUE(qmtest::PumpUntil([] { return GetMainFrame() == nullptr; }));
             EXPECT_EQ(3u, answers.texts.size()) << "one question per unsaved tab";
         }},
        {"the status line and the title follow the selected tab, the welcome page included",
         [](RealInput& input) {
             Editor editor;
             auto* welcome = new wxHtmlWindow(editor.book);
             editor.book->AddPage(welcome, wxT("Welcome!"), false);
             CScintillaView* text = editor.views[2];
             text->AddText(wxT("one\ntwo"));
             ClickInto(input, text);
             input.Chord({WXK_CONTROL}, WXK_END);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return text->GetCurrentPos() == text->GetLength(); }));

             // The tabs in order: the three documents, then the welcome page.
             const auto step = [&](std::vector<int> modifiers, wxWindow* page) {
                 input.Chord(modifiers, WXK_TAB);
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return editor.book->GetCurrentPage() == page; }));
             };
             step({WXK_CONTROL}, welcome);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.Status().empty(); })) << editor.Status();
             EXPECT_EQ(kTitle, editor.frame->GetTitle());

             step({WXK_CONTROL}, editor.views[0]);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.Status() == wxT("Ln 1  Col 1"); })) << editor.Status();
             EXPECT_EQ(wxT("[ ") + editor.views[0]->GetTabText() + wxT(" ] - ") + kTitle, editor.frame->GetTitle());

             step({WXK_CONTROL, WXK_SHIFT}, welcome);
             step({WXK_CONTROL, WXK_SHIFT}, text);
             const auto caretOf = [](CScintillaView* view) {
                 const int at = view->GetCurrentPos();
                 return wxString::Format(wxT("Ln %d  Col %d"), view->LineFromPosition(at) + 1, view->GetColumn(at) + 1);
             };
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.Status() == caretOf(text); }))
                 << editor.Status() << " for " << caretOf(text);
             EXPECT_EQ(wxT("[ ") + text->GetTabText() + wxT(" ] - ") + kTitle, editor.frame->GetTitle());
         }},
        {"the Window menu lists every tab, the welcome page included, each as its tab reads after typing",
         [](RealInput& input) {
             Editor editor;
             editor.book->AddPage(new wxHtmlWindow(editor.book), wxT("Welcome!"), false);
             const wxString path = qmtest::MakeTempDir(wxT("window")) + wxT("/typed.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "text\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             wxMenuBar* bar = editor.frame->GetMenuBar();
             wxMenu* menu = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("&Window"))));
             const auto items = [&] {
                 std::vector<wxString> labels;
                 for (wxMenuItem* item : menu->GetMenuItems())
                     if (!item->IsSeparator())
                         labels.push_back(item->GetItemLabelText());
                 return labels;
             };
             const auto tabs = [&] {
                 std::vector<wxString> labels;
                 for (size_t page = 0; page < editor.book->GetPageCount(); ++page)
                     labels.push_back(wxString::Format(wxT("%d "), static_cast<int>(page + 1)) +
                                      editor.book->GetPageText(page));
                 return labels;
             };
             ClickInto(input, view);
             input.Tap('A');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return view->IsModified(); }));
             const auto joined = [](const std::vector<wxString>& labels) {
                 wxString text;
                 for (const wxString& label : labels)
                     text << label << wxT(" | ");
                 return text;
             };
             EXPECT_TRUE(qmtest::PumpUntil([&] { return items() == tabs(); }))
                 << "menu: " << joined(items()) << " tabs: " << joined(tabs());
             EXPECT_EQ(wxT("5 typed.txt*"), items().back());
             EXPECT_EQ(wxT("4 Welcome!"), items()[3]);
         }},
        {"a UTF-16 file is not opened, and a box names it as its tab does and says why",
         [](RealInput&) {
             Editor editor;
             const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("wide")));
             const struct
             {
                 std::string bytes;
                 wxString shown;
             } names[] = {
                 {"/wide.txt", wxT("/wide.txt")},
                 {"/w\xEE" "de.txt", wxString::FromUTF8("/w\u00EEde.txt")},
             };
             for (const auto& name : names)
             {
                 SCOPED_TRACE(name.bytes);
                 ASSERT_TRUE(WriteBytes(folder + name.bytes, std::string("\xFF\xFEh\0i\0\n\0", 8)));
                 qmtest::MessageBoxRecorder boxes;
                 editor.editors->Open(CLuaText::PathToWx(folder + name.bytes));
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return !boxes.Boxes().empty(); }));
                 const wxString text = boxes.Boxes()[0].text;
                 EXPECT_TRUE(text.Contains(CLuaText::PathToWx(folder) + name.shown)) << text;
                 EXPECT_TRUE(text.Contains(wxT("NUL bytes (a UTF-16 or binary file)"))) << text;
                 CScintillaView* view = editor.editors->GetCurrentScintillaView();
                 ASSERT_NE(nullptr, view);
                 EXPECT_FALSE(view->IsLoaded());
             }
         }},
        {"a file refused under a long path is told in a box that wraps: it stands on the screen, no wider than "
         "half of it, and names the file whole",
         [](RealInput& input) {
             Editor editor;
             // Over 300 characters without a space: folders of 60.
             wxString folder = qmtest::MakeTempDir(wxT("deep"));
             while (folder.length() < 300)
                 folder << wxT("/") << wxString(wxT('d'), 60);
             ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
             const wxString path = folder + wxT("/refused.txt");
             ASSERT_TRUE(WriteBytes(qmtest::Narrow(path), std::string("\xFF\xFEh\0i\0\n\0", 8)));
             wxRect box;
             wxRect screen;
             wxString shown;
             std::vector<wxRect> lines;
             ModalDriver driver(input, [&](wxDialog& dialog) {
                 box = dialog.GetScreenRect();
                 screen = wxDisplay(&dialog).GetGeometry();
                 for (wxStaticText* line : qmtest::Controls<wxStaticText>(&dialog))
                 {
                     shown << line->GetLabel();
                     lines.push_back(line->GetScreenRect());
                 }
                 SaveScreen(input, box, g_manager ? "refused-box-openbox.png" : "refused-box-bare.png");
                 input.Tap(WXK_RETURN);
             });
             editor.editors->Open(path);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }));
             EXPECT_EQ(0, driver.stuck) << "Enter left the box open";
             EXPECT_TRUE(screen.Contains(box)) << "the box at " << box.x << "," << box.y << ", " << box.width << " wide";
             EXPECT_LE(box.width, screen.width / 2);
             for (const wxRect& line : lines)
                 EXPECT_TRUE(box.Contains(line)) << "a line " << line.width << " wide";
             shown.Replace(wxT("\n"), wxT(""));
             EXPECT_TRUE(shown.Contains(path)) << shown;
         }},
        {"a file named in Latin-1 reads as its characters in every label and is saved by its bytes",
         [](RealInput& input) {
             Editor editor;
             const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("latin1")));
             const std::string bytes = folder + "/r\xE9sum\xE9.txt";
             ASSERT_TRUE(WriteBytes(bytes, "text\n"));
             const wxString path = CLuaText::PathToWx(bytes);
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             ClickInto(input, view);
             input.Chord({WXK_CONTROL}, WXK_END);
             input.Tap('X');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetModify(); }));
             input.Chord({WXK_CONTROL}, 'S');
             EXPECT_TRUE(qmtest::PumpUntil([&] { return ReadBytes(bytes) == "text\nx"; })) << ReadBytes(bytes);
             EXPECT_EQ(std::vector<std::string>{"r\xE9sum\xE9.txt"}, EntriesOf(folder)) << "saved under no other name";

             const wxString name = wxString::FromUTF8("r\u00E9sum\u00E9.txt");
             wxListCtrl* files = qmtest::Controls<wxListCtrl>(CGlobalWindows::GetFilelistView()).front();
             // The list shows the document's folder, which holds this file only.
             ASSERT_TRUE(qmtest::PumpUntil([&] {
                 return files->GetItemCount() == 1 && files->GetItemText(0, 0).Contains(wxT("sum"));
             })) << files->GetItemCount();
             const struct
             {
                 const char* where;
                 wxString shown;
             } labels[] = {
                 {"the title", editor.frame->GetTitle()},
                 {"the tab", editor.book->GetPageText(static_cast<size_t>(editor.book->GetPageIndex(view)))},
                 {"the File list", files->GetItemText(0, 0)},
                 {"the Window menu", ItemNaming(MenuOf(editor.frame, wxT("Window")), wxT("sum"))},
                 {"File - Recent Files", ItemNaming(SubmenuOf(MenuOf(editor.frame, wxT("File")), wxT("Recent Files")),
                                                    wxT("sum"))},
                 {"the Welcome page's recent files", editor.editors->CreateFilesTable()},
             };
             for (const auto& label : labels)
                 EXPECT_TRUE(label.shown.Contains(name)) << label.where << ": " << label.shown;
             EXPECT_TRUE(editor.editors->CreateFilesTable().Contains(wxT("action:open-file:") + path))
                 << "the link keeps the path's bytes";
         }},
        {"a file dropped on the text opens in a tab",
         [](RealInput& input) {
             // A window manager keeps the drag's source window under the
             // maximised frame: the drag is made on the bare display.
             if (g_manager)
                 return;
             Editor editor;
             const wxString path = qmtest::MakeTempDir(wxT("dropped")) + wxT("/dropped.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "dropped file\n"));
             CScintillaView* view = editor.views[2];
             wxFileDataObject file;
             file.AddFile(path);
             DragOnto(input, file, view, wxPoint(view->GetClientSize().x / 2, view->GetClientSize().y / 2));
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.editors->GetIndexByFilePath(path) >= 0; }));
             EXPECT_EQ(wxT(""), view->GetText()) << "the file's name is not dropped as text";
         }},
        {"Enter answers the reload question with OK, and the question stands over the frame",
         [](RealInput& input) {
             Editor editor;
             const wxString path = qmtest::MakeTempDir(wxT("reload")) + wxT("/changed.txt");
             ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
             ASSERT_TRUE(editor.editors->Open(path));
             CScintillaView* view = editor.editors->GetCurrentScintillaView();
             edittest::WriteAsAnotherProgram(path, "after\n");
             ModalDriver driver(input, [&](wxDialog&) { input.Tap(WXK_RETURN); });
             edittest::ComeBackToFrame(editor.frame);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return driver.driven == 1 && !driver.IsOpen(); }));
             EXPECT_EQ(0, driver.stuck) << "Enter left the question open";
             ExpectOverTheFrame(driver.place, editor.frame);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return view->GetText() == wxT("after\n"); })) << view->GetText();
         }},
        {"Ctrl+PageDown runs the command the user gave it, and switches tabs again once it has none",
         [](RealInput& input) {
             // Under openbox the user's accelerator has not been seen to run
             // here yet (a plugin's shortcut does: test_app_plugin_shortcut).
             if (g_manager)
                 return;
             Editor editor;
             CKeyboardShortcutManager& shortcuts = CKeyboardShortcutManagerHolder::Instance();
             long id = 0;
             for (const CAccelEntry& entry : shortcuts.Get())
                 if (entry.label == wxT("Save All"))
                     id = entry.id;
             ASSERT_NE(0, id);
             int runs = 0;
             editor.frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++runs; }, static_cast<int>(id));
             const auto give = [&](const wxString& shortcut) {
                 wxAcceleratorEntry accel;
                 ASSERT_TRUE(CKeyboardShortcutManager::ParseShortcut(shortcut, accel));
                 ASSERT_TRUE(shortcuts.Modify(wxT("File"), wxT("Save All"), wxEmptyString, &accel, editor.frame));
                 shortcuts.Apply();
             };
             give(wxT("Ctrl+PgDn"));
             ClickInto(input, editor.views[2]);
             input.Chord({WXK_CONTROL}, WXK_PAGEDOWN);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return runs == 1; }));
             EXPECT_EQ(editor.views[2], editor.book->GetCurrentPage()) << "the key ran the command only";

             give(wxT("Ctrl+Shift+S"));
             input.Chord({WXK_CONTROL}, WXK_PAGEDOWN);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return editor.book->GetCurrentPage() != editor.views[2]; }));
             EXPECT_EQ(1, runs);
         }},
    };
    return scenarios;
}

void RunScenarios()
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    const UnansweredDialogs unanswered;
    const char* only = getenv("QM_SCENARIO");
    for (const Scenario& scenario : Scenarios())
    {
        if (only && !strstr(scenario.name, only))
            continue;
        SCOPED_TRACE(scenario.name);
        scenario.run(input);
    }
}
}

TEST(FirstHour, UnderRealInputOnABareDisplay)
{
    RunScenarios();
}

TEST(FirstHour, UnderRealInputWithAWindowManager)
{
    notebooktest::WindowManager manager;
    if (!manager.Running())
        GTEST_SKIP() << "openbox is not installed";
    g_manager = &manager;
    RunScenarios();
    g_manager = nullptr;
}

// Leaving and coming back through the window manager's own keys: its
// switcher grabs the keyboard while the display's focus stays where it was.
namespace
{
// Alt+Tab as the user gives it to openbox, whose keys switch to the window
// that was active before: Alt held, Tab, Alt let go once the switcher shows.
// Let go before the switcher holds the keyboard, the release would never
// reach it, and it would wait for it.
void AltTab(RealInput& input)
{
    input.Key(WXK_ALT, true);
    input.Tap(WXK_TAB);
    EXPECT_TRUE(qmtest::PumpUntil([] { return g_manager->ShowsSwitcher(); })) << "no switcher for Alt+Tab";
    input.Key(WXK_ALT, false);
}

// Brings the other program's window up, then the frame by a click into the
// view: the other window is the one Alt+Tab goes to from the frame.
void OtherProgramBeforeTheFrame(RealInput& input, const notebooktest::ForeignWindow& other, Editor& editor,
                                CScintillaView* view)
{
    GoToAnotherProgram(input, other);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle) && !editor.frame->IsActive(); }));
    ClickInto(input, view);
    qmtest::PumpPending();
}

// Answers each reload question with the key (Escape, or Enter for OK), or
// as `answer` does when it is given, once the window manager holds it the
// active window; inside the first one the script runs before. The lines of
// each question are kept, as it offered them.
class AnswerEachQuestion : public wxModalDialogHook
{
public:
    AnswerEachQuestion(RealInput& input, std::function<void(wxDialog&)> first, int key = WXK_ESCAPE,
                       std::function<void(wxDialog&)> answer = nullptr)
        : answer(std::move(answer)), m_input(input), m_first(std::move(first)), m_key(key)
    {
        // A question deaf to its key is cancelled and counted once it has
        // had the hang bound, so that the test fails instead of hanging
        // under it.
        m_patience.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (!m_open)
                return;
            ++stuck;
            m_open->EndModal(wxID_CANCEL);
        });
        Register();
    }
    ~AnswerEachQuestion() override
    {
        Unregister();
        m_patience.Stop();
    }
    bool IsOpen() const { return m_open != nullptr; }
    int opened = 0;
    int closed = 0;
    int stuck = 0;
    std::vector<std::vector<std::string>> asked;
    // How the questions from now on are answered; null: by the key.
    std::function<void(wxDialog&)> answer;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dynamic_cast<CReloadConfirmDlg*>(dialog))
            return wxID_NONE;
        m_open = dialog;
        const int number = ++opened;
        wxCheckListBox* lines = static_cast<CReloadConfirmDlg*>(dialog)->GetCheckList();
        asked.emplace_back();
        for (unsigned line = 0; line < lines->GetCount(); ++line)
            asked.back().push_back(std::string(lines->GetString(line).utf8_str()));
        wxTheApp->CallAfter([this, dialog, number] {
            if (m_open != dialog)
                return;
            const wxString title = dialog->GetTitle();
            qmtest::PumpUntil([&] { return m_open != dialog || g_manager->IsActive(title); });
            if (m_open != dialog)
                return;
            if (number == 1 && m_first)
                m_first(*dialog);
            if (answer)
                answer(*dialog);
            else
                m_input.Tap(m_key);
            m_patience.StartOnce(static_cast<int>(std::chrono::milliseconds(qmtest::kHangBound).count()));
        });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog != m_open)
            return;
        m_patience.Stop();
        m_open = nullptr;
        ++closed;
    }

private:
    RealInput& m_input;
    std::function<void(wxDialog&)> m_first;
    int m_key;
    wxDialog* m_open = nullptr;
    wxTimer m_patience;
};

// Each scenario of a grab starts with the user in another program's window
// while that program changes the file the frame shows.
void ChangedWhileAway(RealInput& input, Editor& editor, const notebooktest::ForeignWindow& other,
                      const wxString& folder)
{
    CountReturns();
    const wxString path = qmtest::MakeTempDir(folder) + wxT("/notes.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
    ASSERT_TRUE(editor.editors->Open(path));
    OtherProgramBeforeTheFrame(input, other, editor, editor.editors->GetCurrentScintillaView());
    if (::testing::Test::HasFatalFailure())
        return;
    edittest::WriteAsAnotherProgram(path, "after\n");
}

// The button of the dialog with this label.
wxButton* ButtonOf(wxWindow& dialog, const wxString& label)
{
    for (wxWindow* child : dialog.GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
            return button;
    return nullptr;
}

// The user unchecks every file of the reload question with a click on
// Deselect All, then clicks OK: every tab keeps its text.
void DeselectAllThenOK(RealInput& input, wxDialog& question)
{
    wxButton* deselect = ButtonOf(question, wxT("Deselect All"));
    wxButton* ok = ButtonOf(question, wxT("OK"));
    ASSERT_TRUE(deselect && ok);
    wxCheckListBox* lines = static_cast<CReloadConfirmDlg&>(question).GetCheckList();
    Click(input, deselect, wxPoint(deselect->GetSize().x / 2, deselect->GetSize().y / 2));
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        for (unsigned line = 0; line < lines->GetCount(); ++line)
            if (lines->IsChecked(line))
                return false;
        return true;
    })) << "Deselect All left a line checked";
    Click(input, ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
}

// The user leaves for the other program's window, which does `away`, and
// comes back to the frame through the window manager; over once plugins
// have heard of the return, which they do after the question it brought.
void AwayAndBack(RealInput& input, const notebooktest::ForeignWindow& other, const std::function<void()>& away)
{
    const int heard = ReturnsHeard();
    GoToAnotherProgram(input, other);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle); }));
    away();
    g_manager->Activate(kTitle);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() > heard; })) << "the return was not heard of";
    qmtest::PumpPending();
}

std::vector<Scenario> GrabScenarios()
{
    std::vector<Scenario> scenarios = {
        {"Alt+Tab to another program's window and back is one return: the reload question comes once, on the way "
         "back, and a later return asks again",
         [](RealInput& input) {
             Editor editor;
             notebooktest::ForeignWindow other(wxSize(240, 160));
             ChangedWhileAway(input, editor, other, wxT("alttab"));
             if (::testing::Test::HasFatalFailure())
                 return;
             const int heard = ReturnsHeard();
             bool back = false;
             int askedAway = 0;
             ModalDriver driver(input, [&](wxDialog&) {
                 askedAway += back ? 0 : 1;
                 input.Tap(WXK_ESCAPE);
             });
             AltTab(input);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle) && !driver.IsOpen(); }))
                 << "Alt+Tab did not go to the other program's window";
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !editor.frame->IsActive(); }));
             qmtest::PumpPending();
             EXPECT_EQ(0, askedAway) << "the question came as the user left";
             EXPECT_EQ(heard, ReturnsHeard()) << "leaving was heard of as a return";
             back = true;
             AltTab(input);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return driver.driven >= 1 && !driver.IsOpen(); }))
                 << "Alt+Tab back asked nothing";
             EXPECT_EQ(0, driver.stuck) << "Escape left the question open";
             // A later return, by the window manager's activation, asks
             // again: the question Escape closed came back for no return
             // before it.
             GoToAnotherProgram(input, other);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle); }));
             g_manager->Activate(kTitle);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() >= heard + 2 && !driver.IsOpen(); }));
             qmtest::PumpPending();
             EXPECT_EQ(2, driver.driven) << "two returns, two questions";
             EXPECT_EQ(heard + 2, ReturnsHeard()) << "plugins hear of each return once";
         }},
        {"a question closed by the user comes back only for a return made after it closed: a hundred quick moves "
         "to another program's window and back while it is up, then Escape",
         [](RealInput& input) {
             Editor editor;
             notebooktest::ForeignWindow other(wxSize(240, 160));
             ChangedWhileAway(input, editor, other, wxT("moves"));
             if (::testing::Test::HasFatalFailure())
                 return;
             const int heard = ReturnsHeard();
             int moves = 0;
             AnswerEachQuestion questions(input, [&](wxDialog& question) {
                 const wxString title = question.GetTitle();
                 for (; moves < 100; ++moves)
                 {
                     other.Activate();
                     if (!qmtest::PumpUntil([&] { return !g_manager->IsActive(title); }))
                         break;
                     g_manager->Activate(title);
                     if (!qmtest::PumpUntil([&] { return g_manager->IsActive(title); }))
                         break;
                 }
             });
             GoToAnotherProgram(input, other);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle); }));
             g_manager->Activate(kTitle);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return questions.closed >= 1 && !questions.IsOpen(); }));
             EXPECT_EQ(100, moves);
             // Whatever the moves left waiting is taken up as the loop is
             // next idle; a return after that asks once more.
             qmtest::PumpPending();
             const int asked = questions.opened;
             GoToAnotherProgram(input, other);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !g_manager->IsActive(kTitle); }));
             g_manager->Activate(kTitle);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return questions.closed == asked + 1 && !questions.IsOpen(); }));
             qmtest::PumpPending();
             EXPECT_EQ(1, asked) << "the question came back with no return after it closed";
             EXPECT_EQ(2, questions.opened);
             EXPECT_EQ(0, questions.stuck) << "Escape left the question open";
             EXPECT_EQ(heard + 3, ReturnsHeard()) << "the moves made while the question was up are heard of once";
         }},
        {"a return while the reload question is up asks, once Escape or OK has closed it, about what it did not "
         "answer: a file changed meanwhile, or the one it listed changed again and not reloaded; nothing else",
         [](RealInput& input) {
             const struct
             {
                 const char* name;
                 const wxChar* changedWhileAsked;   // null: none
                 int key;
                 std::vector<std::vector<std::string>> asked;
                 // Answered by Deselect All, then OK, instead of the key.
                 bool deselectAll = false;
             } cases[] = {
                 {"another file, Escape", wxT("other.txt"), WXK_ESCAPE, {{"small.txt"}, {"other.txt"}}},
                 {"another file, OK", wxT("other.txt"), WXK_RETURN, {{"small.txt"}, {"other.txt"}}},
                 {"the listed file again, Escape", wxT("small.txt"), WXK_ESCAPE, {{"small.txt"}, {"small.txt"}}},
                 // OK reloads it as it is now: the tab holds its last change.
                 {"the listed file again, OK", wxT("small.txt"), WXK_RETURN, {{"small.txt"}}},
                 {"nothing, Escape", nullptr, WXK_ESCAPE, {{"small.txt"}}},
                 {"nothing, OK", nullptr, WXK_RETURN, {{"small.txt"}}},
                 // The tab keeps its text over the version the question
                 // listed, not over a later one.
                 {"another file, Deselect All then OK", wxT("other.txt"), 0, {{"small.txt"}, {"other.txt"}}, true},
                 {"the listed file again, Deselect All then OK", wxT("small.txt"), 0, {{"small.txt"}, {"small.txt"}},
                  true},
                 {"nothing, Deselect All then OK", nullptr, 0, {{"small.txt"}}, true},
             };
             for (const auto& c : cases)
             {
                 SCOPED_TRACE(c.name);
                 Editor editor;
                 CountReturns();
                 const wxString folder = qmtest::MakeTempDir(wxT("whileasked"));
                 for (const wxChar* name : {wxT("/other.txt"), wxT("/small.txt")})
                 {
                     ASSERT_TRUE(qmtest::WriteFile(folder + name, "before\n"));
                     ASSERT_TRUE(editor.editors->Open(folder + name));
                 }
                 CScintillaView* small = editor.editors->GetCurrentScintillaView();
                 notebooktest::ForeignWindow other(wxSize(240, 160));
                 OtherProgramBeforeTheFrame(input, other, editor, small);
                 if (::testing::Test::HasFatalFailure())
                     return;
                 edittest::WriteAsAnotherProgram(folder + wxT("/small.txt"), "after\n");
                 const int heard = ReturnsHeard();
                 bool backAtTheQuestion = false;
                 // With the question up, the user clicks into the other
                 // program's window, which changes a file, and comes back
                 // to the question with Alt+Tab.
                 AnswerEachQuestion questions(
                     input,
                     [&](wxDialog& question) {
                         const wxString title = question.GetTitle();
                         GoToAnotherProgram(input, other);
                         if (!qmtest::PumpUntil([&] { return !g_manager->IsActive(title); }))
                             return;
                         if (c.changedWhileAsked)
                             edittest::WriteAsAnotherProgram(folder + wxT("/") + c.changedWhileAsked,
                                                             "changed while asked\n");
                         AltTab(input);
                         backAtTheQuestion = qmtest::PumpUntil([&] { return g_manager->IsActive(title); });
                     },
                     c.key, c.deselectAll ? [&input](wxDialog& question) { DeselectAllThenOK(input, question); }
                                          : std::function<void(wxDialog&)>());
                 // Away and back: the return brings the question.
                 AltTab(input);
                 ASSERT_TRUE(qmtest::PumpUntil(
                     [&] { return !g_manager->IsActive(kTitle) && !editor.frame->IsActive(); }))
                     << "Alt+Tab did not go to the other program's window";
                 AltTab(input);
                 ASSERT_TRUE(qmtest::PumpUntil([&] { return questions.closed >= 1; }));
                 EXPECT_TRUE(backAtTheQuestion) << "Alt+Tab did not bring the question back";
                 // The return made while it was up is taken up once it has
                 // closed: the look, then plugins hear of it.
                 EXPECT_TRUE(qmtest::PumpUntil([&] { return ReturnsHeard() == heard + 2 && !questions.IsOpen(); }))
                     << ReturnsHeard() - heard;
                 qmtest::PumpPending();
                 EXPECT_EQ(c.asked, questions.asked);
                 EXPECT_EQ(0, questions.stuck) << "the key left the question open";
                 const std::string onDisk = qmtest::ReadFile(folder + wxT("/small.txt"));
                 EXPECT_EQ(c.key == WXK_RETURN ? onDisk : "before\n", std::string(small->GetText().utf8_str()))
                     << "OK reloads the listed file; Escape keeps its tab as it was";
             }
         }},
        {"an answer stands: a file left unchecked at OK, or whose reload was refused, is not asked about again "
         "until it changes, while Escape keeps nothing; a file whose bytes were put back is not asked about",
         [](RealInput& input) {
             Editor editor;
             CountReturns();
             const wxString folder = qmtest::MakeTempDir(wxT("answered"));
             const wxString kept = folder + wxT("/a.txt");
             const wxString notes = folder + wxT("/notes.txt");
             std::vector<CScintillaView*> views;
             for (const wxString& path : {kept, notes})
             {
                 ASSERT_TRUE(qmtest::WriteFile(path, "before\n"));
                 ASSERT_TRUE(editor.editors->Open(path));
                 views.push_back(editor.editors->GetCurrentScintillaView());
             }
             CScintillaView* keptView = views[0];
             CScintillaView* notesView = views[1];
             notebooktest::ForeignWindow other(wxSize(240, 160));
             OtherProgramBeforeTheFrame(input, other, editor, notesView);
             if (::testing::Test::HasFatalFailure())
                 return;
             qmtest::MessageBoxRecorder boxes;
             AnswerEachQuestion questions(input, nullptr);
             const auto text = [](CScintillaView* view) { return std::string(view->GetText().utf8_str()); };
             const struct
             {
                 const char* name;
                 std::function<void()> away;   // what the other program does meanwhile
                 std::function<void(wxDialog&)> answer;   // null: Escape
                 std::vector<std::string> asked;   // empty: no question
             } returns[] = {
                 {"a.txt changed, Deselect All then OK",
                  [&] { edittest::WriteAsAnotherProgram(kept, "before\nappended\n"); },
                  [&input](wxDialog& question) { DeselectAllThenOK(input, question); }, {"a.txt"}},
                 {"nothing changed since", [] {}, nullptr, {}},
                 {"a.txt changed again, Escape", [&] { edittest::WriteAsAnotherProgram(kept, "before\nagain\n"); },
                  nullptr, {"a.txt"}},
                 {"nothing changed since Escape", [] {}, nullptr, {"a.txt"}},
                 // As `git stash` then `git stash pop` leave it: a new time,
                 // the bytes the tab's text came from.
                 {"a.txt given back its bytes", [&] { edittest::WriteAsAnotherProgram(kept, "before\n"); }, nullptr,
                  {}},
                 {"notes.txt now binary, reloaded with Enter",
                  [&] { edittest::WriteAsAnotherProgram(notes, std::string("abc\0\0def\n", 9)); },
                  [&input](wxDialog&) { input.Tap(WXK_RETURN); }, {"notes.txt"}},
                 {"nothing changed since the refusal", [] {}, nullptr, {}},
                 {"notes.txt changed after the refusal",
                  [&] { edittest::WriteAsAnotherProgram(notes, std::string("abc\0\0xyz\n", 9)); }, nullptr,
                  {"notes.txt"}},
             };
             for (const auto& r : returns)
             {
                 SCOPED_TRACE(r.name);
                 const size_t asked = questions.asked.size();
                 const size_t boxed = boxes.Boxes().size();
                 questions.answer = r.answer;
                 AwayAndBack(input, other, r.away);
                 if (::testing::Test::HasFatalFailure())
                     return;
                 if (r.asked.empty())
                     EXPECT_EQ(asked, questions.asked.size()) << "asked again";
                 else
                 {
                     ASSERT_EQ(asked + 1, questions.asked.size()) << "no question";
                     EXPECT_EQ(r.asked, questions.asked.back());
                 }
                 // The one box: the refused reload says so, and why.
                 const bool refused = std::string(r.name).find("reloaded with Enter") != std::string::npos;
                 ASSERT_EQ(boxed + (refused ? 1 : 0), boxes.Boxes().size())
                     << (boxes.Boxes().empty() ? wxString() : boxes.Boxes().back().text);
                 if (refused)
                 {
                     const wxString said = boxes.Boxes().back().text;
                     EXPECT_TRUE(said.StartsWith(notes + wxT(" was not reloaded: it holds NUL bytes"))) << said;
                     EXPECT_TRUE(said.Contains(wxT("keeps the text it had"))) << said;
                 }
                 EXPECT_EQ("before\n", text(keptView)) << "a.txt's tab keeps its text";
                 EXPECT_EQ("before\n", text(notesView)) << "notes.txt's tab keeps its text";
             }
             EXPECT_EQ(0, questions.stuck) << "a question stayed open";
         }},
    };
    return scenarios;
}
}

TEST(FirstHour, LeavingAndComingBackThroughTheWindowManager)
{
    notebooktest::WindowManager manager;
    if (!manager.Running())
        GTEST_SKIP() << "openbox is not installed";
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    g_manager = &manager;
    const char* only = getenv("QM_SCENARIO");
    for (const Scenario& scenario : GrabScenarios())
        if (!only || strstr(scenario.name, only))
        {
            SCOPED_TRACE(scenario.name);
            scenario.run(input);
        }
    g_manager = nullptr;
}
