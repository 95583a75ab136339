// The editor view with real plugins: set-up, loading, saving, closing, the
// tab's marker, typing and the plugin hooks.
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "support/EditorTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/LoadStop.h"
#include "platform/WorkProgress.h"
#include "platform/wxFlatNotebook.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "base/TestHooks.h"
#include "pluginhost/LuaCallBudget.h"
#include "pluginhost/LuaInterpreter.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace
{
// One complete set-up pass as the plugins log it, in order: the control, the text, the buffer, the
// styles, the lexer. Views without a file, and set-ups that do not load, log only part of it.
const char* const kSetUpPass = "init_scintilla file.load init_buffer init_styles init_lexer";

// The frame, the manager, OpenFile and path come from the base class. path is the file opened
// last, so a test that opens another file and still needs the earlier path has to keep it.
class EditorView : public EditorFrameTest
{
protected:
    wxString TabText(CScintillaView* view)
    {
        return view->GetTabText();
    }

    // Sends only the notification that a character was typed; the text does not change. A test
    // puts the character in first, as the control would have done.
    void Type(CScintillaView* view, int ch)
    {
        wxScintillaEvent event(wxEVT_SCI_CHARADDED, view->GetId());
        event.SetEventObject(view);
        event.SetChar(ch);
        view->GetEventHandler()->ProcessEvent(event);
    }
};
}

TEST_F(EditorView, OpeningRunsTheSetUpTwiceAndLeavesNoUndoHistory)
{
    CScintillaView* view = OpenFile(wxT("first.lua"));
    ASSERT_NE(nullptr, view);
    // rfind with position 0 asks whether the log begins with the two passes; anything logged after
    // them is left open.
    EXPECT_EQ(0u, TakeLog().rfind(std::string(kSetUpPass) + " " + kSetUpPass, 0));
    EXPECT_EQ(wxT("one line"), view->GetText()) << "the plugin put the text in through SendMsg";
    EXPECT_FALSE(view->GetModify());
    EXPECT_FALSE(view->CanUndo());
    EXPECT_EQ(wxT("first.lua"), TabText(view));
    EXPECT_EQ(wxT("[ first.lua ] - Vantrel Quillmere"), frame->GetTitle());
}

TEST_F(EditorView, AnUnnamedViewGetsOnlyTheControlSetUpTwice)
{
    editors->New();
    // Twice init_scintilla with a space between is 14 + 1 + 14 = 29 characters. There is no file
    // to read, so no load can fail and the view counts as loaded.
    EXPECT_EQ("init_scintilla init_scintilla", TakeLog().substr(0, 29));
    EXPECT_TRUE(editors->GetCurrentScintillaView()->IsLoaded());
}

TEST_F(EditorView, EachLexerExtensionSeesTheLexerTheEarlierOnesChose)
{
    // Every lexer extension notes the lexer it finds. Over the two set-up passes that gives four
    // numbers: the control's own once, then 150 three times, since the choice of the first pass is
    // still there in the second.
    Lua("fixture.lexer = 150");
    CScintillaView* view = OpenFile(wxT("lexer.txt"));
    Lua("seen = table.concat(fixture.lexers_seen, ' ')");
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    lua_getglobal(L, "seen");
    // The text is copied before the pop, because Lua owns the string and keeps it only while the
    // value is reachable. The pop leaves the stack as it was.
    const std::string seen = lua_tostring(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(" 150 150 150", seen.substr(seen.find(' '))) << seen;
    EXPECT_NE("150", seen.substr(0, seen.find(' '))) << "the first sees the control's own lexer";
    EXPECT_EQ(150, view->GetLexer());
}

TEST_F(EditorView, SaveAsRerunsTheSetUpWithoutLoadingOnlyForAnotherExtension)
{
    OpenFile(wxT("script.lua"));
    TakeLog();
    const wxString folder = wxFileName(path).GetPath();
    EXPECT_TRUE(editors->SaveAs(qmtest::Narrow(folder + wxT("/copy.lua")).c_str()));
    EXPECT_EQ("save first  save second", TakeLog()) << "same extension: nothing re-runs";
    // Only the case of the extension differs, and that is enough to count as another one. The
    // set-up runs before the save, and file.load is absent because the text is already in the
    // view.
    EXPECT_TRUE(editors->SaveAs(qmtest::Narrow(folder + wxT("/copy.LUA")).c_str()));
    EXPECT_EQ("init_scintilla init_buffer init_styles init_lexer save first  save second", TakeLog());
    EXPECT_EQ(wxT("copy.LUA"), TabText(editors->GetCurrentScintillaView()));
}

TEST_F(EditorView, SaveAsksTheSaveExtensionsUntilOneSaved)
{
    CScintillaView* view = OpenFile(wxT("saved.txt"));
    view->SetEncoding("utf-8");
    view->AddText(wxT(" more"));
    EXPECT_EQ(wxT("saved.txt*"), TabText(view));
    TakeLog();
    EXPECT_TRUE(editors->Save());
    // The first extension declined and the second saved. Between the names stands the encoding the
    // view had when the plugins were asked.
    EXPECT_EQ("save first utf-8 save second", TakeLog());
    EXPECT_FALSE(view->GetModify());
    EXPECT_EQ(wxT("saved.txt"), TabText(view));
    EXPECT_EQ("saved", qmtest::ReadFile(path));
    // Saving moved the file's time on. Without taking it over, the view would report its own save
    // as a change from outside.
    EXPECT_FALSE(view->IsModifiedExternally()) << "the view took the new file time";
}

TEST_F(EditorView, AFailedSaveKeepsTheDocumentModifiedAndSaysSo)
{
    // In the first case both extensions decline; in the second the first one fails. The second
    // would have said yes there, but its answer no longer counts: Save is false and the file is
    // untouched.
    for (const char* answers : {"{false, false}", "{'error', true}"})
    {
        Lua(std::string("fixture.save = ") + answers);
        CScintillaView* view = OpenFile(wxT("kept.txt"));
        view->AddText(wxT(" edit"));
        TakePluginsOutput();
        qmtest::MessageBoxRecorder boxes;
        EXPECT_FALSE(editors->Save()) << answers;
        // A plugin that failed could not say why itself: the box does.
        EXPECT_EQ(answers[1] == '\'' ? 1u : 0u, boxes.Boxes().size()) << answers;
        EXPECT_TRUE(view->GetModify()) << answers;
        EXPECT_EQ(wxT("kept.txt*"), TabText(view)) << answers;
        EXPECT_EQ("one line", qmtest::ReadFile(path)) << answers;
        const wxString output = TakePluginsOutput();
        EXPECT_NE(wxNOT_FOUND, output.Find(path)) << output;
        // The edit is given up, so that Close finds an unmodified document and the next round
        // starts without it.
        view->SetSavePoint();
        editors->Close();
    }
}

TEST_F(EditorView, AFileNoPluginLoadedIsReadOnlyAndNeverWrittenBack)
{
    for (const char* answer : {"false", "'error'"})
    {
        qmtest::MessageBoxRecorder boxes(wxOK);
        Lua(std::string("fixture.load = ") + answer);
        // The view opens even though no plugin took the file, and it is empty and read-only. Were
        // it saved, the file would lose its text, so Save must fail before any save extension is
        // asked.
        CScintillaView* view = OpenFile(wxT("unread.txt"), "precious");
        ASSERT_NE(nullptr, view);
        EXPECT_FALSE(view->IsLoaded()) << answer;
        EXPECT_TRUE(view->GetReadOnly()) << answer;
        EXPECT_EQ(wxT("unread.txt"), TabText(view)) << answer;
        const wxString output = TakePluginsOutput();
        // A plugin was there and said no: the line does not claim there was none.
        EXPECT_NE(wxNOT_FOUND, output.Find(wxT("unread.txt was not loaded: the plugins that read files did not take it")))
            << output;
        EXPECT_EQ(wxNOT_FOUND, output.Find(wxT("No plugin loaded"))) << output;
        TakeLog();
        EXPECT_FALSE(editors->Save()) << answer;
        editors->SaveAll();
        EXPECT_EQ(std::string::npos, TakeLog().find("save")) << "no save extension is asked";
        EXPECT_EQ("precious", qmtest::ReadFile(path));
        editors->Close();
    }

    // Reloaded by a plugin that can, it becomes an ordinary document.
    Lua("fixture.load = false");
    CScintillaView* view = OpenFile(wxT("later.txt"), "text");
    Lua("fixture.load = true");
    // The loader accepts the file now, and this reload has to undo the refusal in full: the view
    // is loaded, writable and holds the text.
    view->ProcessModified(true);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_FALSE(view->GetReadOnly());
    EXPECT_EQ(wxT("text"), view->GetText());
}

// The call budget ends a loader that put part of the text in with the
// control's notifications and undo collection off.
TEST_F(EditorView, ALoadCutShortLeavesNoPartialTextAndABox)
{
    struct BudgetScope
    {
        // Members are initialised before the constructor's body, so this holds the old budget by
        // the time the body sets 200 ms. The destructor puts it back even when an ASSERT leaves
        // the test early.
        const std::chrono::milliseconds before = CLuaCallBudget::Budget();
        // The good loads below take their time on a busy machine: the budget
        // counts only the work of the UI thread.
        const CScopedTestHook<STestHooks::ClockReader> clock{&STestHooks::budgetClock, qmtest::ThreadTime};
        BudgetScope() { CLuaCallBudget::SetBudget(std::chrono::milliseconds(200)); }
        ~BudgetScope() { CLuaCallBudget::SetBudget(before); }
    } budget;
    Lua("fixture.load = 'cut'");
    qmtest::MessageBoxRecorder boxes(wxOK);
    CScintillaView* view = OpenFile(wxT("cut.txt"), "the whole text");
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(wxString(), view->GetText());
    EXPECT_FALSE(view->IsLoaded());
    EXPECT_TRUE(view->GetReadOnly());
    // The loader had switched both off and was ended before it could switch them on again, so the
    // view has to restore them itself. Left off, later edits would give no notifications and could
    // not be undone.
    EXPECT_EQ(wxSTC_MODEVENTMASKALL, view->GetModEventMask());
    EXPECT_TRUE(view->GetUndoCollection());
    ASSERT_EQ(1u, boxes.Boxes().size()) << "the second set-up pass does not read the file again";
    EXPECT_EQ(wxT("Quillmere"), boxes.Boxes()[0].caption);
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(path)) << boxes.Boxes()[0].text;
    EXPECT_TRUE(boxes.Boxes()[0].text.Contains(wxT("ran for more than"))) << boxes.Boxes()[0].text;
    editors->Save();
    EXPECT_EQ("the whole text", qmtest::ReadFile(path)) << "never saved over the file";

    // A later good load gives an ordinary document that takes edits and undo.
    Lua("fixture.load = true");
    view->ProcessModified(true);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_EQ(wxT("the whole text"), view->GetText());
    // An ordinary edit and its undo, to show that the restored notifications and undo history
    // really work after the good load.
    view->InsertText(0, wxT("new "));
    EXPECT_TRUE(view->GetModify());
    view->Undo();
    EXPECT_EQ(wxT("the whole text"), view->GetText());

    // A reload cut short keeps that text, whether the loader's changes were
    // kept by the undo history or not; the edits to undo stay.
    for (const char* load : {"cut", "cut, undoable"})
    {
        SCOPED_TRACE(load);
        Lua(std::string("fixture.load = '") + load + "'");
        view->ProcessModified(true);
        EXPECT_EQ(wxT("the whole text"), view->GetText());
        EXPECT_EQ(wxSTC_MODEVENTMASKALL, view->GetModEventMask());
        EXPECT_TRUE(view->GetUndoCollection());
        // back() needs a box to be there, and one from the first load is not enough: at least two
        // means that this reload added its own. In the end there are three, one for the load and
        // one for each reload.
        ASSERT_LE(2u, boxes.Boxes().size());
        EXPECT_TRUE(boxes.Boxes().back().text.Contains(wxT("keeps its earlier text"))) << boxes.Boxes().back().text;
    }
    EXPECT_EQ(3u, boxes.Boxes().size());
    TakePluginsOutput();
}

TEST_F(EditorView, OnlyTheFirstQueryCloseExtensionIsAsked)
{
    OpenFile(wxT("asked.txt"));
    const int tabs = static_cast<int>(frame->GetNotebook()->GetPageCount());
    // The two extensions disagree in both rounds, and the first one decides: its no keeps the tab
    // although the second agrees, and its yes closes it although the second refuses.
    Lua("fixture.query = {false, true}");
    TakeLog();
    editors->Close();
    EXPECT_EQ("query first", TakeLog());
    EXPECT_EQ(tabs, static_cast<int>(frame->GetNotebook()->GetPageCount()));
    Lua("fixture.query = {true, false}");
    editors->Close();
    EXPECT_EQ(tabs - 1, static_cast<int>(frame->GetNotebook()->GetPageCount()));
}

TEST_F(EditorView, WithoutAnAnswerAModifiedDocumentIsPutToTheUser)
{
    // A failing first extension leaves the question without an answer, and the yes of the second
    // is not used in its place. An unmodified document then simply closes; a modified one needs
    // the user.
    Lua("fixture.query = {'error', true}");
    CScintillaView* view = OpenFile(wxT("edited.txt"));
    // Counted with the document open, so tabs - 1 means that it closed. The second opening brings
    // the count back to the same number.
    const int tabs = static_cast<int>(frame->GetNotebook()->GetPageCount());
    qmtest::MessageBoxRecorder boxes(wxCANCEL);
    editors->Close();
    EXPECT_TRUE(boxes.Boxes().empty()) << "an unmodified document closes without a question";
    EXPECT_EQ(tabs - 1, static_cast<int>(frame->GetNotebook()->GetPageCount()));

    view = OpenFile(wxT("edited.txt"));
    view->AddText(wxT("!"));
    editors->Close();
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(wxNOT_FOUND, boxes.Boxes()[0].text.Find(path));
    EXPECT_EQ(view, editors->GetCurrentScintillaView()) << "Cancel keeps it open";

    // The same document and the same failing plugin, now answered with Yes: the text on disk shows
    // that the save came before the closing.
    boxes.SetAnswer(wxYES);
    editors->Close();
    EXPECT_EQ("saved", qmtest::ReadFile(path)) << "Yes saves through the plugins, then closes";
    EXPECT_EQ(tabs - 1, static_cast<int>(frame->GetNotebook()->GetPageCount()));
}

TEST_F(EditorView, TheMarkerAppearsOnceAndLeavesWithUndo)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    const wxString name = TabText(view);
    view->AddText(wxT("a"));
    view->AddText(wxT("b"));
    EXPECT_EQ(name + wxT("*"), TabText(view));
    // The tab shows the marker at this moment, yet the path is the name without it.
    EXPECT_EQ(qmtest::Narrow(name), view->GetFilePath()) << "an unnamed document is known by its tab";
    // Two additions may be one undo step or two, so the loop goes on until nothing is left to
    // undo. Only then is the document back at its unmodified state.
    while (view->CanUndo())
        view->Undo();
    EXPECT_EQ(name, TabText(view));

    CScintillaView* named = OpenFile(wxT("named.txt"));
    named->AddText(wxT("x"));
    EXPECT_EQ(wxT("named.txt*"), TabText(named));
    named->Undo();
    EXPECT_EQ(wxT("named.txt"), TabText(named));
}

TEST_F(EditorView, TypedCharactersReachPluginsAndNewLinesKeepTheIndentation)
{
    const struct
    {
        int eolMode;
        const char* eol;
        int typed;
        int indentation;
    } cases[] = {
        {wxSTC_EOL_LF, "\n", '\n', 4},   {wxSTC_EOL_CRLF, "\r\n", '\n', 4}, {wxSTC_EOL_CR, "\r", '\r', 4},
        {wxSTC_EOL_CR, "\r", '\n', 0},   {wxSTC_EOL_LF, "\n", '\r', 0},
    };
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    for (const auto& one : cases)
    {
        view->ClearAll();
        view->SetEOLMode(one.eolMode);
        view->AddText(wxString::FromUTF8(std::string("    x") + one.eol));
        TakeLog();
        Type(view, one.typed);
        // The plugins hear of the character in every case, also where the view does not treat it
        // as a new line.
        EXPECT_EQ("char_added " + std::to_string(one.typed), TakeLog());
        EXPECT_EQ(one.indentation, view->GetLineIndentation(1)) << one.eolMode << " " << one.typed;
        if (one.indentation)
        {
            EXPECT_EQ(view->GetLineEndPosition(1), view->GetCurrentPos()) << "the caret goes to the line's end";
        }
    }

    // After a line without indentation nothing changes.
    view->ClearAll();
    view->SetEOLMode(wxSTC_EOL_LF);
    view->AddText(wxT("x\n"));
    Type(view, '\n');
    EXPECT_EQ(0, view->GetLineIndentation(1));
}

TEST_F(EditorView, LineCountChangesReachPluginsAndTheSymbolView)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->AddText(wxT("first\n"));
    TakeLog();
    view->AddText(wxT("second\nthird\n"));
    EXPECT_EQ("symbols line_added", TakeLog());
    view->Undo();
    // Only the beginning is compared, because one undo may reach the plugins in more than one
    // step.
    EXPECT_EQ(0u, TakeLog().rfind("symbols line_added", 0)) << "removed lines count as well";
    view->AddText(wxT("no new line"));
    EXPECT_EQ("", TakeLog());
}

TEST_F(EditorView, WhileTheCaretIsInASnippetFieldTheFieldsFollowTheTyping)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->SetText(wxT("for (i; n) do end"));
    view->GotoPos(5);
    // In this text the i is at position 5 and the n at 8, each one character long. They become
    // fields 1 and 2, with the caret in the first.
    view->AppendHotfield(1, 5, 1, 1);
    view->AppendHotfield(2, 8, 1, 1);
    view->SetCurrentHotfieldIndex(1);
    // Two characters at position 6, the end of field 1: its length grows from 1 to 3, and field 2
    // behind it moves from 8 to 10.
    view->InsertText(6, wxT("dx"));
    EXPECT_EQ(3, view->GetHotfields().GetFields()[0].value_len);
    EXPECT_EQ(10, view->GetHotfields().GetFields()[1].start_pos);

    view->SetCurrentHotfieldIndex(0);
    view->InsertText(6, wxT("y"));
    EXPECT_EQ(3, view->GetHotfields().GetFields()[0].value_len) << "index 0 keeps the fields as they are";

    view->GotoPos(view->GetLength());
    // The update is sent by hand instead of waiting for the control. It makes the view compare the
    // caret with the fields; at the end of the text it is outside them all, so they are dropped
    // and the index becomes -1.
    wxScintillaEvent update(wxEVT_SCI_UPDATEUI, view->GetId());
    update.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(view->GetHotfields().GetFields().empty()) << "the caret left every field";
    EXPECT_EQ(-1, view->GetCurrentHotfieldIndex());
}

TEST_F(EditorView, ImagesThatCannotBeReadRegisterNothing)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    view->RegisterMarkerImage(3, "/no/such/image.png", -1);
    view->RegisterAutoCImage(3, qmtest::Narrow(MakeFile(wxT("not-an-image.png"), "text")), -1);
    // A readable image, as a counterpart: marker 4 changes its symbol, so the unchanged marker 3
    // shows that its image was refused, not that registering has no effect.
    view->RegisterMarkerImage(4, QM_STAGE_DIR "/rc/image/pane/build.png", -1);
    EXPECT_EQ(wxSTC_MARK_RGBAIMAGE, view->GetMarkerSymbolDefined(4));
    EXPECT_EQ(wxSTC_MARK_CIRCLE, view->GetMarkerSymbolDefined(3)) << "marker 3 keeps its default";
}

TEST_F(EditorView, ARightClickShowsOnlyThePluginsPopupItems)
{
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    std::vector<wxString> labels;
    // The hook takes the place of showing the menu, which would wait for a user. The labels are
    // copied inside it, while the menu is sure to exist.
    CScopedTestHook shower(&STestHooks::popupShower, [&labels](wxWindow*, wxMenu* menu, const wxPoint&) {
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->GetItemLabelText());
    });
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, view->GetId(), wxDefaultPosition);
    click.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(std::vector<wxString>{wxT("Indent")}, labels);
    EXPECT_FALSE(click.GetSkipped()) << "the control's own menu never shows";
}

// What plugins call on the view object they receive.
TEST_F(EditorView, PluginsReachTheViewsMembersThroughTheRegisteredClass)
{
    CScintillaView* view = OpenFile(wxT("scripted.lua"), "abc");
    // The margin handler is replaced by one that calls the view's members and keeps their results.
    // The table is filled in order, so 2006 gives 3 for abc before 2181 puts xyz in. Entry 6 is
    // added afterwards, since the encoding has to be set before it is read.
    Lua("function rec_margin.onnotify(view, margin, position)\n"
        "  fixture.results = { view:GetFilePath(), view:SendMsg(2006, 0, 0), view:SendMsg(2181, 0, 'xyz'),\n"
        "    view:SendMsg(4004, 'fold', '1'), view:SendProperty('fold.compact', '0') }\n"
        "  view:SetEncoding('latin-1')\n"
        "  fixture.results[6] = view:GetEncoding()\n"
        "end");
    wxScintillaEvent click(wxEVT_SCI_MARGINCLICK, view->GetId());
    click.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(click);
    // The pattern keeps what follows the last slash, so the folder of the test file does not
    // matter.
    Lua("fixture.log = { table.concat({tostring(fixture.results[1]):match('[^/]+$'), fixture.results[2], "
        "fixture.results[6]}, ' ') }");
    EXPECT_EQ("scripted.lua 3 latin-1", TakeLog());
    EXPECT_EQ(wxT("xyz"), view->GetText());
    EXPECT_EQ(wxT("1"), view->GetPropertyExpanded(wxT("fold")));
    EXPECT_EQ("latin-1", view->GetEncoding());
    // The interpreter holder is a single instance, so the replaced handler is exchanged for one
    // that logs margin clicks.
    Lua("function rec_margin.onnotify(view, margin, position) fixture.log[#fixture.log + 1] = "
        "'margin_click ' .. margin end");
}

TEST_F(EditorView, AFailingStylesExtensionLeavesTheLexerAlone)
{
    CScintillaView* view = OpenFile(wxT("styled.lua"));
    TakeLog();
    Lua("fixture.styles = 'error' fixture.lexer = 151");
    TakePluginsOutput();
    // The styles come first and the lexer builds on them. When the styles extension fails, the
    // pass ends there: lexer 151, which init_lexer would have set, must not arrive.
    view->InitializeLexer();
    EXPECT_EQ("init_styles", TakeLog()) << "no init_lexer after the error";
    EXPECT_NE(151, view->GetLexer());
    EXPECT_NE(wxNOT_FOUND, TakePluginsOutput().Find(wxT("fixture failure")));
    Lua("fixture.styles = nil fixture.lexer = nil");
}

TEST_F(EditorView, ApplyingStylesRerunsTheSetUpOfEveryViewWithoutLoading)
{
    OpenFile(wxT("one.lua"));
    editors->New();
    TakeLog();
    editors->ApplyStyles();
    // The first four entries are one.lua, without file.load between them, so the text in the view
    // is not read again. The last one is the new document, which has no file to choose styles by.
    EXPECT_EQ("init_scintilla init_buffer init_styles init_lexer init_scintilla", TakeLog())
        << "the named view is set up again, the unnamed one only gets its control set-up; the welcome page none";
}

namespace
{
// Each step of a load asks the load under way to stop when it is the first
// of the file named, as the user's close of its tab would.
std::string g_stopTheLoadOf;

void StopTheNamedLoad(const SWorkStep& step)
{
    if (step.path == g_stopTheLoadOf && step.done == 0)
        CLoadStop::AskToStop();
}
}

// A plugin's handler that loads one file and then opens another (whose load
// runs meanwhile, through its own view) leaves each view its own answer:
// the first view's load stopped or ran on as it did itself, whichever way
// the load between went.
TEST_F(EditorView, AViewHearsWhetherItsOwnLoadStoppedWhateverLoadAHandlerStartsBetween)
{
    const wxString folder = qmtest::MakeTempDir(wxT("answers"));
    // The listener found here is kept and put back at the end, so that the stopping one does not
    // act on loads outside this test.
    const CWorkProgress::Listener shown = CWorkProgress::Listening();
    CWorkProgress::Listen(&StopTheNamedLoad);
    // The loader reports steps 0, 1 and 2 of 2 for its file. The listener asks for a stop at step
    // 0, and the answer at step 1 tells whether one was asked. For the outer file it then opens
    // the other one in the middle of its own load and returns false either way, so its answer
    // alone cannot tell a stop from a refusal.
    Lua(R"(fixture.load = function(view, path)
             local door = debug.getregistry()["quillmere.work_progress"]
             door("load", path, 0, 2)
             local stopped = door("load", path, 1, 2)
             door("load", path, 2, 2)
             if path == fixture.outer then
               Quillmere.GetMainFrame():GetEditorManager():Open(fixture.between)
               return false
             end
             return not stopped
           end)");
    struct SCase
    {
        const char* name;
        bool outerStops;
    };
    for (const SCase& c : {SCase{"its own load stopped, the one between ran on", true},
                           SCase{"its own load ran on and was refused, the one between stopped", false}})
    {
        SCOPED_TRACE(c.name);
        // Each case has files of its own. The tabs of the case before are still open, and opening
        // one of those names again would only select its tab and load nothing.
        const wxString outer = folder + (c.outerStops ? wxT("/outer1.txt") : wxT("/outer2.txt"));
        const wxString between = folder + (c.outerStops ? wxT("/between1.txt") : wxT("/between2.txt"));
        ASSERT_TRUE(qmtest::WriteFile(outer, "outer"));
        ASSERT_TRUE(qmtest::WriteFile(between, "between"));
        Lua("fixture.outer = '" + std::string(outer.fn_str()) + "' fixture.between = '" +
            std::string(between.fn_str()) + "'");
        // The listener compares whole paths, so exactly one of the two loads is stopped: the outer
        // one in the first case, the one between in the second.
        g_stopTheLoadOf = std::string((c.outerStops ? outer : between).fn_str());
        // Open succeeds although the file is not loaded in either case: the view is there and can
        // be asked about its load.
        ASSERT_TRUE(editors->Open(outer));
        CScintillaView* outerView = editors->GetScintillaView(editors->GetIndexByFilePath(outer));
        CScintillaView* betweenView = editors->GetScintillaView(editors->GetIndexByFilePath(between));
        ASSERT_NE(nullptr, outerView);
        ASSERT_NE(nullptr, betweenView);
        EXPECT_EQ(c.outerStops, outerView->LoadStopped());
        EXPECT_EQ(!c.outerStops, betweenView->LoadStopped());
        const wxString said = TakePluginsOutput();
        // A load the user stopped needs no explanation, so the first case must not have the line;
        // the second was refused by the plugin and must have it.
        EXPECT_EQ(c.outerStops, !said.Contains(wxFileName(outer).GetFullName() + wxT(" was not loaded"))) << said;
    }
    CWorkProgress::Listen(shown);
    g_stopTheLoadOf.clear();
}
