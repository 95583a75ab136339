// The editor manager as plugin scripts use it in the program: tabs by
// position and by path, opening, saving and closing through the fixture
// plugins, and its dispatchers' messages.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace
{
using scriptgui::CFrameTest;

// The path goes into the Lua text unescaped, so it must hold no single quote or backslash.
std::string Quoted(const wxString& path)
{
    return "'" + qmtest::Narrow(path) + "'";
}

// The CFrameTest base is constructed before SetUp runs, so the frame exists by the time the script
// asks for it. A new fixture object is made for each test, and with it a new frame.
class ManagerBinding : public testing::Test, public CFrameTest
{
protected:
    void SetUp() override { ASSERT_EQ("", Exec("em = Quillmere.GetMainFrame():GetEditorManager()")); }
    // A failed ASSERT here leaves only this helper; the calling test is marked as failed but
    // carries on.
    void Open(const wxString& path) { ASSERT_EQ("true", Value("em:Open(" + Quoted(path) + ")")); }
};

// The welcome page takes position 0, so the first file is at 1 and the second at 2, while the
// count is 2. A loop over the editors by position must therefore not stop at count - 1 while that
// page is open.
TEST_F(ManagerBinding, PositionsCountTheWelcomePageButTheCountDoesNot)
{
    ASSERT_EQ("0", Value("em:GetEditorCount()"));
    Open(MakeFile("a.txt"));
    Open(MakeFile("b.txt"));
    EXPECT_EQ("2", Value("em:GetEditorCount()"));
    EXPECT_EQ("nil", Value("em:GetScintillaView(0)"));
    // The pattern keeps what follows the last slash, since the folder of a test file is a fresh
    // one.
    EXPECT_EQ("a.txt", Value("em:GetScintillaView(1):GetFilePath():match('[^/]*$')"));
    EXPECT_EQ("b.txt", Value("em:GetScintillaView(2):GetFilePath():match('[^/]*$')"));
    EXPECT_EQ("nil", Value("em:GetScintillaView(3)"));
    // Numeric text is a position, not a file named 2.
    EXPECT_EQ("true", Value("swig_equals(em:GetScintillaView('2'), em:GetScintillaView(2))"));
    // Fetching a view twice can give two Lua objects for one C++ view, so the test compares with
    // swig_equals and not with ==.
    EXPECT_EQ("true", Value("swig_equals(em:GetCurrentScintillaView(), em:GetScintillaView(2))"));
    EXPECT_EQ("CScintillaView *", Value("swig_type(em:GetCurrentScintillaView())"));
    EXPECT_EQ("true", Value("swig_equals(em, Quillmere.GetMainFrame():GetEditorManager())"));
}

// Asking for a view by path opens the file, which takes the count from 0 to 1. A path that cannot
// be opened, or nil, gives nil or false here and not an error, unlike Save and Select, which raise
// one for nil.
TEST_F(ManagerBinding, AViewByPathIsOpenedWhenNeededAndNilWhenItCannotBe)
{
    const wxString a = MakeFile("a.txt");
    EXPECT_EQ("a.txt", Value("em:GetScintillaView(" + Quoted(a) + "):GetFilePath():match('[^/]*$')"));
    EXPECT_EQ("1", Value("em:GetEditorCount()"));
    EXPECT_EQ("nil", Value("em:GetScintillaView('/no/such/file.txt')"));
    EXPECT_EQ("nil", Value("em:GetScintillaView(nil)"));
    EXPECT_EQ("false", Value("em:Open(nil)"));
    EXPECT_EQ("false", Value("em:Open('/no/such/file.txt')"));
}

TEST_F(ManagerBinding, GotoLineShowsTwoLinesAboveAndSelectsTheWholeLine)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    const wxString path = MakeFile("lines.txt", text);
    EXPECT_EQ("true", Value("em:GotoLine(" + Quoted(path) + ", 10)"));
    CScintillaView* view = Frame()->GetEditorManager()->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(8, view->GetFirstVisibleLine());
    EXPECT_EQ(view->PositionFromLine(10), view->GetSelectionStart());
    EXPECT_EQ(view->PositionFromLine(11), view->GetSelectionEnd());
    EXPECT_EQ("true", Value("em:GotoLine(" + Quoted(path) + ", 1)"));
    EXPECT_EQ(1, view->GetFirstVisibleLine());
    EXPECT_EQ("false", Value("em:GotoLine('/no/such/file.txt', 3)"));
}

// SaveAs changes the path the tab is found by. Opening the new name therefore leaves the count at
// 1, while the old name no longer matches a tab and makes a second one.
TEST_F(ManagerBinding, AfterSaveAsTheNewNameFindsTheTabAndTheOldNameOpensAnother)
{
    const wxString old = MakeFile("old.txt");
    const wxString renamed = wxFileName(old).GetPath() + wxT("/new.txt");
    Open(old);
    EXPECT_EQ("true", Value("em:SaveAs(" + Quoted(renamed) + ")"));
    // A log entry for a save is the file name followed by the encoding in brackets, empty when
    // none is set.
    EXPECT_EQ("save new.txt []", TakeLog());
    // The fixture plugin writes its own text, so this content shows that the plugin did the saving
    // and not some copy of the old file.
    EXPECT_EQ("saved", qmtest::ReadFile(renamed));
    Open(renamed);
    EXPECT_EQ("1", Value("em:GetEditorCount()"));
    Open(old);
    EXPECT_EQ("2", Value("em:GetEditorCount()"));
    EXPECT_EQ("old.txt", Value("em:GetCurrentScintillaView():GetFilePath():match('[^/]*$')"));
}

// Save fails for the welcome page and for a new document, which has no file behind it yet. For a
// named view the encoding set on it reaches the plugin, as the log shows.
TEST_F(ManagerBinding, SavingNeedsANamedViewAndHandsOnTheEncoding)
{
    // The welcome page is selected: nothing to save.
    EXPECT_EQ("false", Value("em:SaveAs('/tmp/never.txt')"));
    EXPECT_EQ("false", Value("em:Save()"));
    ASSERT_EQ("", Exec("em:New()"));
    EXPECT_EQ("false", Value("em:Save()"));
    Open(MakeFile("a.txt"));
    ASSERT_EQ("", Exec("em:GetCurrentScintillaView():SetEncoding('UTF-16LE')"));
    EXPECT_EQ("UTF-16LE", Value("em:GetCurrentScintillaView():GetEncoding()"));
    EXPECT_EQ("true", Value("em:Save()"));
    EXPECT_EQ("save a.txt [UTF-16LE]", TakeLog());
    ASSERT_EQ("", Exec("em:GetCurrentScintillaView():SetEncoding('')"));
    ASSERT_EQ("", Exec("em:Save(em:GetCurrentScintillaView():GetFilePath())"));
    EXPECT_EQ("save a.txt []", TakeLog());
    // Save's result is the view's: no plugin saved it.
    Exec("fixture.save = {false, false}");
    // The plugins are still asked, so the log gets its entry although the result is false.
    EXPECT_EQ("false", Value("em:Save()"));
    EXPECT_EQ("save a.txt []", TakeLog());
}

// With the welcome page at 0, keep.txt is at 1 and go.txt at 2. QueryClose is true where there is
// nothing to refuse: for nil, and for position 99, which has no tab.
TEST_F(ManagerBinding, CloseAllLeavesTheTabWhosePluginRefuses)
{
    Open(MakeFile("keep.txt"));
    Open(MakeFile("go.txt"));
    Exec("fixture.refuse = 'keep.txt'");
    EXPECT_EQ("false", Value("em:QueryClose(1)"));
    EXPECT_EQ("true", Value("em:QueryClose(nil)"));
    EXPECT_EQ("true", Value("em:QueryClose(em:GetScintillaView(2))"));
    EXPECT_EQ("true", Value("em:QueryClose(99)"));
    // Clears what the QueryClose calls logged, so that the next TakeLog shows CloseAll alone.
    TakeLog();
    ASSERT_EQ("", Exec("em:CloseAll()"));
    EXPECT_EQ("refused keep.txt", TakeLog());
    EXPECT_EQ("1", Value("em:GetEditorCount()"));
    // One page is left and keep.txt is now at position 0, so CloseAll has closed the welcome page
    // as well.
    EXPECT_EQ(1u, Frame()->GetNotebook()->GetPageCount());
    EXPECT_EQ("keep.txt", Value("em:GetScintillaView(0):GetFilePath():match('[^/]*$')"));
}

// Earlier tests in the same run may have used up numbers, so the start is read from the first
// document and not assumed. If that is 4, the second must be 5, and after both are closed the next
// is 6: closing gives no number back.
TEST_F(ManagerBinding, NewDocumentsAreNumberedOverTheWholeRun)
{
    ASSERT_EQ("", Exec("em:New(); first = em:GetCurrentScintillaView():GetFilePath()"));
    ASSERT_EQ("", Exec("em:New(); second = em:GetCurrentScintillaView():GetFilePath()"));
    const std::string number = Value("first:match('%d+$')");
    EXPECT_EQ("New document " + number, Value("first"));
    EXPECT_EQ("New document " + std::to_string(std::stoi(number) + 1), Value("second"));
    ASSERT_EQ("", Exec("em:Close(); em:Close(); em:New()"));
    EXPECT_EQ("New document " + std::to_string(std::stoi(number) + 2),
              Value("em:GetCurrentScintillaView():GetFilePath()"));
}

// Argument numbers count the object, so the first argument written after a colon call is arg 2,
// and em:GotoLine('a') counts as two arguments. When no overload fits, the error names the
// dispatcher and lists the prototypes. A nil in Save or QueryClose gets past the dispatcher, and
// the member chosen refuses it under its own name.
TEST_F(ManagerBinding, WrongArgumentsNameTheMemberOrTheDispatcher)
{
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"em:Save(nil)", "Error in Save (arg 2), expected 'char const *' got 'nil'"},
        {"em:Select(nil)", "Error in Select (arg 2), expected 'char const *' got 'nil'"},
        {"em:GotoLine('a')", "Error in GotoLine expected 3..3 args, got 2"},
        {"em.GetEditorCount(5)", "Error in GetEditorCount (arg 1), expected 'CEditorManager const *' got 'number'"},
        {"em.New(Quillmere.GetMainFrame())",
         "Error in CEditorManager_New (arg 1), expected 'CEditorManager *' got 'CMainFrm *'"},
        {"em:Save(1, 2)", "Wrong arguments for overloaded function 'CEditorManager_Save'\n"
                          "  Possible C/C++ prototypes are:\n    Save(CEditorManager *)\n"
                          "    Save(CEditorManager *,char const *)\n"},
        {"em:GetScintillaView()", "Wrong arguments for overloaded function 'CEditorManager_GetScintillaView'\n"
                                  "  Possible C/C++ prototypes are:\n"
                                  "    GetScintillaView(CEditorManager const *,int)\n"
                                  "    GetScintillaView(CEditorManager *,char const *)\n"},
        {"em:QueryClose(true)", "Wrong arguments for overloaded function 'CEditorManager_QueryClose'\n"
                                "  Possible C/C++ prototypes are:\n"
                                "    QueryClose(CEditorManager *,CScintillaView *)\n"
                                "    QueryClose(CEditorManager *)\n    QueryClose(CEditorManager *,int)\n"},
        {"em.QueryClose(nil)", "Error in QueryClose (arg 1), expected 'CEditorManager *' got 'nil'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, Error(c.code)) << c.code;
}

// A view object outlives its tab only as an error: never a use of the
// destroyed view.
TEST_F(ManagerBinding, AClosedTabsViewObjectIsAnError)
{
    Open(MakeFile("a.txt"));
    // The global keeps the Lua object alive after Close, which is what lets the later calls meet a
    // view that is gone.
    ASSERT_EQ("", Exec("view = em:GetCurrentScintillaView(); em:Close()"));
    EXPECT_EQ("0", Value("em:GetEditorCount()"));
    // A closed view goes once the events being handled have returned.
    qmtest::PumpPending();
    const std::string gone = " (arg 1), the 'CScintillaView *' object no longer exists";
    EXPECT_EQ("Error in CScintillaView_GetFilePath" + gone, Error("view:GetFilePath()"));
    EXPECT_EQ("Error in CScintillaView_NextHotfield" + gone, Error("view:NextHotfield()"));
    EXPECT_EQ("Error in CEditorManager_QueryClose (arg 2), the 'CScintillaView *' object no longer exists",
              Error("em:QueryClose(view)"));
    // The type name can still be read, because asking for it does not need the view.
    EXPECT_EQ("CScintillaView *", Value("swig_type(view)"));
}
}
