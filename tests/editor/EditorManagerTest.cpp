// The editor manager over a real frame: opening, selecting, numbering,
// saving, closing, going to lines, outside changes and the reload question.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/xrc/xmlres.h>

#include "support/EditorTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ReloadConfirmDlg.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "app/MainFrm.h"
#include "base/StartPageData.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace
{
// A fresh frame for each test. The manager and the notebook are taken from that frame, so all
// three pointers go stale together when it is destroyed; a test that replaces the frame has to
// fetch them again before TearDown uses them.
class EditorManager : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = MakeEditorFrame();
        editors = frame->GetEditorManager();
        book = frame->GetNotebook();
    }
    void TearDown() override
    {
        // Both close queries answer yes first, so that CloseAll can take away tabs with unsaved
        // text without a question to the user. The tabs go before the frame, because the manager
        // is reached through it.
        Lua("fixture.query = {true, true}");
        editors->CloseAll();
        apptest::DestroyFrame(frame);
    }
    int Tabs() const { return static_cast<int>(book->GetPageCount()); }

    CMainFrm* frame = nullptr;
    CEditorManager* editors = nullptr;
    wxFlatNotebook* book = nullptr;
};

// Answers the reload dialog: unchecks the lines given, then presses OK (or
// closes the dialog), from inside its modal loop.
class ReloadAnswer : public wxModalDialogHook
{
public:
    // The hook is active from construction to destruction, so a test keeps it in a block around
    // one activation. It must outlive the dialog: the answer queued in Enter runs later and uses
    // the members. A non-null activateAgain adds an activation while the dialog is open.
    ReloadAnswer(std::vector<unsigned> uncheck, bool ok, CMainFrm* activateAgain = nullptr)
        : m_uncheck(std::move(uncheck)), m_ok(ok), m_activateAgain(activateAgain)
    {
        Register();
    }
    ~ReloadAnswer() override { Unregister(); }

    // How many reload dialogs came up, and the labels they listed in list order. Other dialogs
    // passing through the hook count for neither.
    int shown = 0;
    std::vector<wxString> lines;

protected:
    // Runs before the modal loop starts. Returning wxID_NONE lets the dialog go on as usual;
    // another value would become the result of ShowModal without the dialog being shown. The
    // labels can be read here already, but the answer has to wait.
    int Enter(wxDialog* dialog) override
    {
        auto* reload = dynamic_cast<CReloadConfirmDlg*>(dialog);
        if (!reload)
            return wxID_NONE;
        ++shown;
        for (unsigned i = 0; i < reload->GetCheckList()->GetCount(); ++i)
            lines.push_back(reload->GetCheckList()->GetString(i));
        // Queued, because the dialog can be ended only once its modal loop runs. The activation
        // comes before any box is unchecked, so it meets the question still unanswered.
        reload->CallAfter([this, reload] {
            // The frame becomes active again while the question is open.
            if (m_activateAgain)
            {
                wxActivateEvent event(wxEVT_ACTIVATE, true, m_activateAgain->GetId());
                event.SetEventObject(m_activateAgain);
                m_activateAgain->GetEventHandler()->ProcessEvent(event);
            }
            for (unsigned line : m_uncheck)
                reload->GetCheckList()->Check(line, false);
            if (!m_ok)
            {
                reload->EndModal(wxID_CANCEL);
                return;
            }
            // OK is sent as a button event through the dialog's own handlers, so whatever the
            // dialog does with the check boxes on OK happens as for a real click. Cancelling above
            // ends the loop directly.
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(reload);
            reload->ProcessWindowEvent(click);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<unsigned> m_uncheck;
    bool m_ok;
    CMainFrm* m_activateAgain;
};

// Writes the text and puts the modification time a minute ahead. A test opens and changes a file
// within moments, and the written time alone might not differ from the one noted at opening.
void ChangeOutside(const wxString& path, const std::string& text)
{
    qmtest::WriteFile(path, text);
    const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Minutes(1);
    wxFileName(path).SetTimes(nullptr, &later, nullptr);
}

// The user goes to another window and comes back to the frame.
void Activate(CMainFrm* frame)
{
    // ProcessEvent calls the handlers at once, so a reload question raised by the activation has
    // been answered by the time this returns, and the tests can look at the result straight away.
    for (const bool active : {false, true})
    {
        wxActivateEvent event(wxEVT_ACTIVATE, active, frame->GetId());
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
}
}

TEST_F(EditorManager, OpeningAnOpenFileUnderAnyOfItsNamesSelectsItsTab)
{
    const wxString path = MakeFile(wxT("a.txt"), "a");
    const wxString folder = wxFileName(path).GetPath();
    ASSERT_TRUE(editors->Open(path));
    const int tabs = Tabs();
    // Another tab is put in front, so each Open below has to switch back. With the welcome page at
    // 0 and a.txt at 1, tabs is 2, the new document sits at 2, the count stays 3 and the selection
    // must return to 1.
    editors->New();
    TakeLog();

    const wxString link = folder + wxT("/link.txt");
    // The link's target is relative and resolves in the link's own folder. The sub folder is made
    // as well, so that the name going through it and back exists on disk.
    ASSERT_EQ(0, symlink("a.txt", qmtest::Narrow(link).c_str()));
    wxFileName::Mkdir(folder + wxT("/sub"));
    for (const wxString& name : {path, folder + wxT("/sub/../a.txt"), link, folder + wxT("/./a.txt")})
    {
        EXPECT_TRUE(editors->Open(name)) << name;
        EXPECT_EQ(tabs + 1, Tabs()) << name;
        EXPECT_EQ(tabs - 1, book->GetSelection()) << name;
    }
    EXPECT_EQ(std::string::npos, TakeLog().find("file.load")) << "an open file is not read again";

    EXPECT_FALSE(editors->Open(folder + wxT("/A.txt"))) << "case counts";
    EXPECT_FALSE(editors->Open(folder + wxT("/missing.txt")));
    EXPECT_FALSE(editors->Open(folder));
    EXPECT_EQ(tabs + 1, Tabs());
    EXPECT_EQ(nullptr, editors->GetScintillaView(qmtest::Narrow(folder + wxT("/missing.txt")).c_str()))
        << "no view for a file that is neither open nor there";
    // The lookup by name follows the link too and yields the very view found by its tab index.
    EXPECT_EQ(editors->GetScintillaView(tabs - 1), editors->GetScintillaView(qmtest::Narrow(link).c_str()));
}

TEST_F(EditorManager, RecentFilesFollowOpeningAndSurviveTheFrame)
{
    // The history is kept in the configuration store, so entries of earlier frames could be there
    // already and would spoil the counts.
    editors->ClearFileHistory();
    const wxString first = MakeFile(wxT("one.txt"), "1");
    const wxString second = MakeFile(wxT("two & <three>.txt"), "2");
    editors->Open(first);
    editors->Open(second);
    // The history is now second, then first, newest at index 0. This third call only selects a tab
    // that is open, so the order must stay.
    editors->Open(first);
    ASSERT_EQ(2u, editors->GetFileHistory().GetCount());
    EXPECT_EQ(second, editors->GetFileHistory().GetHistoryFile(0)) << "opening a tab that is open moves nothing";
    EXPECT_FALSE(editors->Open(first + wxT(".missing")));
    EXPECT_EQ(2u, editors->GetFileHistory().GetCount());

    // The table of the welcome page: white, then light cyan; names escaped.
    const wxString table = editors->CreateFilesTable();
    const int firstRow = table.Find(wxT("<tr bgcolor=\"#FFFFFF\">"));
    EXPECT_NE(wxNOT_FOUND, firstRow) << table;
    EXPECT_NE(wxNOT_FOUND, table.Find(wxT("two &amp; &lt;three&gt;.txt</a>"))) << table;
    EXPECT_EQ(wxNOT_FOUND, table.Find(wxT("<three>"))) << table;
    // The search starts one character after the first row, or it would find that row again. A
    // failed search gives npos, which becomes -1, the value of wxNOT_FOUND, in the int.
    const int secondRow = table.find(wxT("<tr bgcolor="), static_cast<size_t>(firstRow) + 1);
    ASSERT_NE(wxNOT_FOUND, secondRow) << table;
    // The opening tag of a row with its colour, such as <tr bgcolor="#FFFFFF">, is 22 characters
    // long, so exactly the tags are compared.
    EXPECT_NE(table.Mid(static_cast<size_t>(secondRow), 22), table.Mid(static_cast<size_t>(firstRow), 22))
        << "the second row is coloured";
    EXPECT_EQ(wxString::npos, table.find(wxT("<tr bgcolor="), static_cast<size_t>(secondRow) + 1)) << "two rows";

    // A second frame brings a new manager, which can know the two files only from the store. All
    // three fixture pointers are taken anew, since the old ones belonged to the destroyed frame.
    editors->CloseAll();
    apptest::DestroyFrame(frame);
    frame = MakeEditorFrame();
    editors = frame->GetEditorManager();
    book = frame->GetNotebook();
    ASSERT_EQ(2u, editors->GetFileHistory().GetCount()) << "kept in the configuration store";
    // The same file spelled by a detour: for a folder /tmp/x the path is /tmp/x/../x/ and the
    // name. The entry must go although the text differs from the stored path.
    editors->RemoveFileHistory(qmtest::Narrow(wxFileName(second).GetPath() + wxT("/../") +
                                              wxFileName(wxFileName(second).GetPath()).GetFullName() +
                                              wxT("/two & <three>.txt")));
    ASSERT_EQ(1u, editors->GetFileHistory().GetCount());
    editors->ClearFileHistory();
    EXPECT_NE(wxNOT_FOUND, editors->CreateFilesTable().Find(wxT("No files found.")));
}

TEST_F(EditorManager, NewDocumentsAreNumberedOncePerRun)
{
    editors->New();
    long first = 0;
    // The first number is read from the tab instead of assumed, since earlier tests in the same
    // process may have used some. If it is 4, the next two documents are 5 and 6, and the one
    // after CloseAll is 7: closing frees no number.
    ASSERT_TRUE(book->GetPageText(book->GetSelection()).AfterLast(wxT(' ')).ToLong(&first));
    editors->New();
    editors->New();
    EXPECT_EQ(wxString::Format(wxT("New document %ld"), first + 2), book->GetPageText(book->GetSelection()));
    editors->CloseAll();
    editors->New();
    EXPECT_EQ(wxString::Format(wxT("New document %ld"), first + 3), book->GetPageText(book->GetSelection()));
    EXPECT_EQ(1, editors->GetEditorCount());
}

TEST_F(EditorManager, ClosingAsksTheViewsButNeverTheWelcomePage)
{
    ASSERT_TRUE(editors->IsWelcomePage(0)) << "the frame shows its welcome page first";
    // An index before the first tab, one past the last and the welcome page itself: there is no
    // view to ask, and the answer is yes. The null view below gets the same answer.
    for (int index : {-1, Tabs(), 0})
        EXPECT_TRUE(editors->QueryClose(index)) << index;
    EXPECT_TRUE(editors->QueryClose(static_cast<CScintillaView*>(nullptr)));

    editors->Open(MakeFile(wxT("stays.txt"), "s"));
    editors->Open(MakeFile(wxT("goes.txt"), "g"));
    EXPECT_EQ(2, editors->GetEditorCount());
    // The view whose path contains this word refuses to close. CloseAll must go on past it: the
    // welcome page and goes.txt leave, and stays.txt is the one tab left.
    Lua("fixture.refuse = 'stays'");
    editors->CloseAll();
    ASSERT_EQ(1, Tabs());
    const int only = 0;
    EXPECT_NE(std::string::npos, editors->GetScintillaView(only)->GetFilePath().find("stays.txt"));
    Lua("fixture.refuse = nil");
    editors->CloseAll();
    EXPECT_EQ(0, Tabs());
    EXPECT_EQ(0, editors->GetEditorCount());
}

TEST_F(EditorManager, GotoLineShowsTheLineAndSelectsItWithItsEnd)
{
    std::string text;
    // Far more lines than the cases need, so that the end of the text does not limit how far the
    // view can scroll.
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    const wxString path = MakeFile(wxT("lines.txt"), text);
    const struct
    {
        long line;
        int firstVisible;
    } cases[] = {{0, 0}, {1, 1}, {10, 8}};
    for (const auto& one : cases)
    {
        // The first call also opens the file; the later ones find its tab.
        ASSERT_TRUE(editors->GotoLine(qmtest::Narrow(path), one.line));
        CScintillaView* view = editors->GetCurrentScintillaView();
        EXPECT_EQ(one.firstVisible, view->GetFirstVisibleLine()) << one.line;
        EXPECT_EQ(wxString::Format(wxT("line %ld\n"), one.line), view->GetSelectedText()) << one.line;
    }
    EXPECT_FALSE(editors->GotoLine(qmtest::Narrow(path) + ".missing", 3));
}

TEST_F(EditorManager, SaveAllSavesOnlyModifiedDocuments)
{
    const wxString first = MakeFile(wxT("first.txt"), "1");
    const wxString second = MakeFile(wxT("second.txt"), "2");
    editors->Open(first);
    editors->Open(second);
    // Three states side by side: first.txt modified behind other tabs, second.txt untouched, and
    // an unnamed document that is modified and in front. One save in the log means that the other
    // two were passed over.
    editors->New();
    editors->GetCurrentScintillaView()->AddText(wxT("unnamed"));
    editors->GetScintillaView(editors->GetIndexByFilePath(qmtest::Narrow(first)))->AddText(wxT("changed"));
    const int selected = book->GetSelection();
    TakeLog();
    editors->SaveAll();
    // The gap of two spaces is where the view's encoding stands, empty here.
    EXPECT_EQ("save first  save second", TakeLog());
    EXPECT_EQ("saved", qmtest::ReadFile(first));
    EXPECT_EQ("2", qmtest::ReadFile(second));
    EXPECT_EQ(selected, book->GetSelection());
    EXPECT_FALSE(editors->Save()) << "an unnamed document is not saved without a name";
    // The unnamed text was never saved; marking it so lets the document go into TearDown
    // unmodified.
    editors->GetCurrentScintillaView()->SetSavePoint();
}

TEST_F(EditorManager, AfterSaveAsTheNewNameSelectsTheTabAndTheOldOneOpensAgain)
{
    const wxString old = MakeFile(wxT("old.txt"), "old");
    editors->Open(old);
    const int tabs = Tabs();
    const wxString renamed = wxFileName(old).GetPath() + wxT("/new.txt");
    // From here the view is known as new.txt, so opening that name finds its tab and the count
    // stays. Nothing is open as old.txt any more, though the file is still on disk, so opening it
    // adds a tab.
    EXPECT_TRUE(editors->SaveAs(qmtest::Narrow(renamed).c_str()));
    EXPECT_TRUE(editors->Open(renamed));
    EXPECT_EQ(tabs, Tabs());
    EXPECT_TRUE(editors->Open(old));
    EXPECT_EQ(tabs + 1, Tabs());
}

TEST_F(EditorManager, ATabTheNotebookClosedItselfIsOpenedAfresh)
{
    const wxString path = MakeFile(wxT("closed.txt"), "c");
    editors->Open(path);
    const int tabs = Tabs();
    // The page is removed behind the manager's back. The manager must not go on handing out the
    // deleted view: the lookup gives null, and the next Open reads the file again, as the log
    // shows.
    book->DeletePage(static_cast<size_t>(book->GetSelection()), true);
    EXPECT_EQ(tabs - 1, Tabs());
    EXPECT_EQ(nullptr, editors->PageExists(path));
    TakeLog();
    EXPECT_TRUE(editors->Open(path));
    EXPECT_EQ(tabs, Tabs());
    EXPECT_NE(std::string::npos, TakeLog().find("file.load"));
}

TEST_F(EditorManager, OutsideChangesAreOfferedForReloadOnActivation)
{
    // Two files of one name in different folders. The dialog lists names without folders, so its
    // two lines look alike and only their position tells which file is meant.
    const wxString first = MakeFile(wxT("same.txt"), "first");
    const wxString second = MakeFile(wxT("same.txt"), "second");
    const wxString third = MakeFile(wxT("quiet.txt"), "third");
    for (const wxString& path : {first, second, third})
        editors->Open(path);
    {
        ReloadAnswer answer({}, true);
        Activate(frame);
        EXPECT_EQ(0, answer.shown) << "nothing changed, nothing asked";
    }

    ChangeOutside(first, "first again");
    ChangeOutside(second, "second again");
    {
        ReloadAnswer answer({1}, true);
        Activate(frame);
        ASSERT_EQ(1, answer.shown);
        EXPECT_EQ((std::vector<wxString>{wxT("same.txt"), wxT("same.txt")}), answer.lines);
    }
    auto text = [this](const wxString& path) {
        return editors->GetScintillaView(editors->GetIndexByFilePath(path))->GetText();
    };
    EXPECT_EQ(wxT("first again"), text(first)) << "the checked line is reloaded";
    EXPECT_EQ(wxT("second"), text(second)) << "the unchecked one keeps its text";
    EXPECT_FALSE(editors->GetScintillaView(editors->GetIndexByFilePath(second))->IsModifiedExternally())
        << "and the version it was asked about is not offered again";
    {
        ReloadAnswer answer({}, false);
        Activate(frame);
        EXPECT_EQ(0, answer.shown) << "nothing changed since the answer";
    }

    ChangeOutside(second, "second later");
    ChangeOutside(third, "third again");
    {
        // Passing the frame sends another activation from inside the open dialog. Cancelling,
        // unlike unchecking a line, leaves the changes pending, which the check below relies on.
        ReloadAnswer answer({}, false, frame);
        Activate(frame);
        EXPECT_EQ(1, answer.shown) << "an activation while the question is open asks nothing more";
    }
    EXPECT_EQ(wxT("third"), text(third)) << "closing the dialog reloads nothing";
    std::vector<wxString> changed;
    editors->CheckExternalModification(changed);
    EXPECT_EQ((std::vector<wxString>{second, third}), changed)
        << "the changes are reported again, a later one of the file left unchecked too";

    // Reload compares exactly: a path in another case reloads nothing.
    editors->Reload({third.Upper()});
    EXPECT_EQ(wxT("third"), text(third));
    // The vector still holds the two paths from the call before. Two are expected again, not four,
    // so the call replaces what is in it.
    editors->CheckExternalModification(changed);
    EXPECT_EQ((std::vector<wxString>{second, third}), changed);
}

TEST_F(EditorManager, DroppedFilesOpenInDropOrder)
{
    const wxString first = MakeFile(wxT("dropped1.txt"), "1");
    const wxString second = MakeFile(wxT("dropped2.txt"), "2");
    wxArrayString files;
    files.Add(first);
    files.Add(second);
    // The first file comes twice: its second drop selects the tab already there. That makes two
    // new tabs from three entries, with dropped1.txt in front.
    files.Add(first);
    const int tabs = Tabs();
    ASSERT_NE(nullptr, book->GetDropTarget());
    static_cast<wxFileDropTarget*>(book->GetDropTarget())->OnDropFiles(0, 0, files);
    EXPECT_EQ(tabs + 2, Tabs());
    EXPECT_EQ(wxT("dropped1.txt"), book->GetPageText(book->GetSelection()));
}

TEST_F(EditorManager, QueuedOpenFileActionsOpenTabs)
{
    const wxString file = MakeFile(wxT("from elsewhere.txt"), "x");
    auto* record = new StartPageData(wxEmptyString, file, wxT("open-file"));
    wxCommandEvent open(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
    open.SetClientObject(record);
    // The event is only queued here, so the tab appears once the event loop has run; hence the
    // pumping until the count is 1.
    ASSERT_TRUE(PostToMainFrame(open));
    EXPECT_TRUE(qmtest::PumpUntil([this] { return editors->GetEditorCount() == 1; }));
    EXPECT_EQ(wxT("[ from elsewhere.txt ] - Vantrel Quillmere"), frame->GetTitle());
}

TEST_F(EditorManager, TheRecentFilesMenuOpensItsEntries)
{
    editors->ClearFileHistory();
    const wxString first = MakeFile(wxT("recent1.txt"), "1");
    const wxString second = MakeFile(wxT("recent2.txt"), "2");
    editors->Open(first);
    editors->Open(second);
    editors->CloseAll();
    ASSERT_EQ(0, editors->GetEditorCount());
    // The ids follow the list, newest file first: 5051 is recent2.txt, 5052 is recent1.txt. 5059
    // would be the ninth entry of a list that has two.
    for (int id : {5052, 5059})
    {
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(1, editors->GetEditorCount()) << "an id beyond the list opens nothing";
    EXPECT_EQ(wxT("recent1.txt"), book->GetPageText(book->GetSelection())) << "entry 2 is the older file";
}

TEST_F(EditorManager, NavigateOpensOrSelectsAndPlacesTheCaret)
{
    const wxString path = MakeFile(wxT("places.txt"), "0123456789\nabcdefghij\n");
    // The first line and its line feed take positions 0 to 10, so 13 is in the second line, before
    // the c. The call opens the file as well.
    editors->Navigate(path, 13);
    CScintillaView* view = editors->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(13, view->GetCurrentPos());
    // With another tab in front, the second Navigate has to come back to the same view rather than
    // make a new one.
    editors->New();
    editors->Navigate(path, 4);
    EXPECT_EQ(view, editors->GetCurrentScintillaView());
    EXPECT_EQ(4, view->GetCurrentPos());
    const int tabs = Tabs();
    editors->Navigate(path + wxT(".missing"), 1);
    EXPECT_EQ(tabs, Tabs());
}
