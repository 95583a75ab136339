// The classes the program registers for plugins at run time, as plugins
// use them: every name reachable, overloads chosen by argument kinds, no
// constructors, views reached through the pane accessor, and references to
// windows that are gone.
#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <wx/frame.h>

#include "editor/wxScintilla.h"
#include "panes/BuildLogView.h"
#include "panes/ContextScintilla.h"
#include "panes/PluginsOutput.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/LuaInterpreter.h"
#include "base/ConfigManager.h"
#include "scripting/GlobalWindows.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

using qmtest::RunLua;

namespace
{
// Value reads here the global that RunLua has written, so both must work on the same Lua state.
lua_State* State()
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}

// Carries the result out of Lua through the global registrations_result, as RunLua itself returns
// only the error text. A failure returns before the global is read, so the result of an earlier
// call is not mistaken for this one.
std::string Value(const std::string& expression)
{
    const std::string error = RunLua("registrations_result = tostring(" + expression + ")");
    if (!error.empty())
        return "error: " + error;
    lua_getglobal(State(), "registrations_result");
    // The text is read as a C string and would end at a zero byte, so an expression that yields
    // raw bytes must hold none.
    std::string value = lua_tostring(State(), -1);
    lua_pop(State(), 1);
    return value;
}

// Every class plugins are given, with its functions of the class table
// (dot) and its methods (colon), as plugins know them. An editor view is
// handed over as the scripting module's object, which holds its methods.
const char* const kVocabulary = R"(
vocabulary = {
  {'CGW', {'ShowExtToolBars', 'IsExtToolBarsVisible',
    'SelectDebugRunLogView', 'GetDebugRunLogView', 'SelectVariableView', 'GetVariableView',
    'SelectThreadView', 'GetThreadView', 'SelectRelationView', 'GetRelationView',
    'SelectSymbolView', 'GetSymbolView', 'SelectSnippetView', 'GetSnippetView',
    'SelectSearchResultView', 'GetSearchResultView', 'SelectPropertyView', 'GetPropertyView',
    'SelectFilelistView', 'GetFilelistView', 'SelectProjectView', 'GetProjectView',
    'SelectSolutionView', 'GetSolutionView', 'SelectContextView', 'GetContextView',
    'SelectPluginsOutput', 'GetPluginsOutput', 'SelectExplorerView', 'GetExplorerView',
    'SelectCallStackView', 'GetCallStackView', 'SelectBuildLogView', 'GetBuildLogView',
    'SelectBreakpointView', 'GetBreakpointView',
    'IsOutputVisible', 'ShowOutputPane', 'IsDebugVisible', 'ShowDebugPane',
    'IsWorkspaceVisible', 'ShowWorkspacePane', 'ShowAddNewItemDlg'}, {}},
  {'CBreakpointView', {}, {'AddBreakpoint', 'RemoveBreakpoint', 'ClearAllBreakpoints', 'DisableBreakpoint',
    'EnableBreakpoint', 'SetProcess', 'ClearProcess'}},
  {'CProjectView', {}, {'IsEmpty', 'AddSolution', 'AddProject', 'AddFolderToProject', 'GetFirstChild',
    'GetNextChild', 'GetSolution', 'GetFirstSelected', 'GetNextSelected', 'Delete', 'DeleteSelected',
    'CloseSolution', 'GetNodeInfo', 'GetNodeType', 'GetNodeText', 'GetParent', 'SetAsStartUpProject',
    'IsStartUpProject', 'Toggle', 'ClearSolutionHistory', 'RemoveSolutionHistory', 'AddFileToFolder'}},
  {'CRelationView', {}, {'Clear', 'Add', 'Display', 'GetOption'}},
  {'CFilelistView', {}, {'Add', 'AddFile', 'Clear', 'LookAgainIn', 'Remove', 'Update'}},
  {'CPropertyView', {}, {'Clear', 'bool', 'Int', 'Float', 'Time', 'File', 'Dir', 'Text', 'LongText'}},
  {'CThreadView', {}, {'Clear', 'Add'}},
  {'CCallStackView', {}, {'Clear', 'Add'}},
  {'CVariableView', {}, {'Clear', 'Add'}},
  {'CDebugRunLogView', {}, {'Clear', 'Log'}},
  {'CContextView', {}, {'Add', 'Clear', 'Goto'}},
  {'CSearchResultView', {}, {'Clear', 'Log'}},
  {'CBuildLogView', {}, {'Clear', 'Log'}},
  {'CPluginsOutput', {}, {'Clear', 'Log'}},
  {'CSymbolView', {}, {'Clear', 'Update'}},
  {'CSnippetView', {}, {'GetLexer', 'SetLexer', 'AddSnippet', 'RemoveSnippet', 'ClearSnippet'}},
  {'CScintillaView', {}, {}},
  {'CContextScintilla', {}, {'SendMsg', 'SendProperty'}},
  {'CSymbolParserCodePage', {}, {'SendMsg', 'SendProperty'}},
  {'CCScopeManager', {'QueryInstance'}, {'Execute'}},
  {'CRunningManager', {'QueryInstance'}, {'Run', 'CustomRun', 'IsRunning'}},
  {'CDebuggingManager', {'QueryInstance'}, {'Start', 'Stop', 'StopServer', 'AddBreakpoint', 'DisableBreakpoint',
    'DisableAllBreakpoints', 'RemoveBreakpoint', 'ClearAllBreakpoints', 'StepOver', 'StepInto', 'StepOut',
    'WatchLocal', 'WatchGlobal', 'SetLocal', 'SetGlobal', 'CallStack', 'ListThreads', 'SuspendThread',
    'ResumeThread', 'Execute', 'Continue', 'IsDebugging'}},
  {'CNavigateManager', {'QueryInstance'}, {'Add', 'Load', 'Save', 'Forward', 'Backward'}},
  {'CConfigManager', {'QueryInstance'}, {'Save', 'Load', 'Set', 'GetInt', 'GetString', 'GetBool'}},
  {'CCompilationManager', {'QueryInstance'}, {'Compile', 'IsBusy', 'Stop'}},
  {'CPluginsRegistry', {'QueryInstance'}, {'GetPluginsInfo', 'StartPluginsInfo', 'EndPluginsInfo'}},
  {'CPluginInfo', {}, {}},
}
)";

// The vocabulary is loaded once for the group and stays a Lua global in the program's state.
// Globals that one test sets there are visible to the next, so tests clear or overwrite what they
// depend on.
class Registrations : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ("", RunLua(kVocabulary)); }
    void SetUp() override
    {
        // The cast gives null both when there is no main window and when it is of another class.
        // The assertion then fails in SetUp, and the test body, which uses the frame unchecked,
        // does not run.
        s_frame = dynamic_cast<CMainFrm*>(GetMainFrame());
        ASSERT_NE(nullptr, s_frame);
    }
    CMainFrm* s_frame = nullptr;
};
}

TEST_F(Registrations, EveryNameIsReachableAndNoClassHasAConstructor)
{
    // Problems are collected and asserted once at the end, so one run lists every missing name.
    // Calling the class object stands for construction: it must fail, and with the 'no
    // constructor' message, so a call that fails for another reason is reported too.
    EXPECT_EQ("", RunLua(R"(
        local problems = {}
        for _, entry in ipairs(vocabulary) do
            local name, functions, methods = entry[1], entry[2], entry[3]
            local class = Quillmere[name]
            if class == nil then
                problems[#problems + 1] = name .. ' missing'
            else
                for _, f in ipairs(functions) do
                    if type(class[f]) ~= 'function' then problems[#problems + 1] = name .. '.' .. f end
                end
                for _, m in ipairs(methods) do
                    if type(class[m]) ~= 'function' then problems[#problems + 1] = name .. ':' .. m end
                end
                local made, err = pcall(class)
                if made or not tostring(err):find('no constructor') then
                    problems[#problems + 1] = name .. ' can be constructed'
                end
            end
        end
        assert(#problems == 0, table.concat(problems, ', '))
    )"));
}

TEST_F(Registrations, ViewsComeThroughThePaneAccessor)
{
    // Clear comes first because the pane belongs to the running program and may already hold text.
    // The line is written from Lua and read back from C++, which shows that both accessors reach
    // the same pane. Log ends the line itself, hence the newline expected below.
    ASSERT_EQ("", RunLua("output = Quillmere.CGW.GetPluginsOutput() output:Clear() output:Log('first line', 0)"));
    EXPECT_EQ(wxString(wxT("first line\n")), CGlobalWindows::GetPluginsOutput()->GetLogText());

    // The opposite direction: C++ writes the text and the script clears it.
    CGlobalWindows::GetBuildLogView()->AppendLog("building", 0);
    ASSERT_EQ("", RunLua("Quillmere.CGW.GetBuildLogView():Clear()"));
    EXPECT_EQ(wxString(), CGlobalWindows::GetBuildLogView()->GetText());

    // Value turns results into text, so nil, booleans and numbers are all compared as strings. In
    // the lexer case a nil or false result of SetLexer makes 'or' go on to GetLexer, so a single
    // expression sets 49 and reads it back.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Quillmere.CGW.GetExplorerView()", "nil"},
        {"Quillmere.CGW.GetRelationView()", "nil"},
        {"Quillmere.CGW.IsOutputVisible()", "true"},
        {"Quillmere.CGW.GetProjectView():GetNodeType('none') == Quillmere.PTIT_INVALID or "
         "Quillmere.CGW.GetProjectView():GetNodeType('none') == 4",
         "true"},
        {"Quillmere.CGW.GetProjectView():IsEmpty()", "true"},
        {"Quillmere.CGW.GetSnippetView():SetLexer(49) or Quillmere.CGW.GetSnippetView():GetLexer()", "49"},
        {"Quillmere.CGW.GetBreakpointView():RemoveBreakpoint('a.lua', 3)", "false"},
        {"Quillmere.CDebuggingManager.QueryInstance():IsDebugging()", "false"},
        {"Quillmere.CRunningManager.QueryInstance():IsRunning()", "false"},
        {"Quillmere.CCompilationManager.QueryInstance():IsBusy()", "false"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(one.expected, Value(one.expression)) << one.expression;

    // The accessor is in the vocabulary but the class it returns is not. The function can
    // therefore be found, and only calling it raises the error.
    const std::string error = RunLua("Quillmere.CGW.GetSolutionView()");
    EXPECT_NE(std::string::npos, error.find("unregistered class: CSolutionView")) << error;
}

TEST_F(Registrations, OverloadsFollowTheKindsOfTheArguments)
{
    // The Lua type of the value picks the overload: number, string or boolean. The C++ side then
    // reads all of them as text, so 5 and '5' both come back as "5" and true as "true".
    ASSERT_EQ("", RunLua(R"(
        local store = Quillmere.CConfigManager.QueryInstance()
        store:Set('config/probe/n', 5)
        store:Set('config/probe/s', '5')
        store:Set('config/probe/b', true)
        store:Set('config/probe/text', 'text')
    )"));
    CConfigManager* store = CConfigManager::QueryInstance();
    EXPECT_EQ("5", store->GetString("config/probe/n"));
    EXPECT_EQ("5", store->GetString("config/probe/s"));
    EXPECT_EQ("true", store->GetString("config/probe/b"));
    // Lua joins numbers and strings with '..' but refuses booleans, so only the GetBool result
    // needs its own tostring.
    EXPECT_EQ("5 true text", Value("Quillmere.CConfigManager.QueryInstance():GetInt('config/probe/n') .. ' ' .. "
                                   "tostring(Quillmere.CConfigManager.QueryInstance():GetBool('config/probe/b')) "
                                   ".. ' ' .. Quillmere.CConfigManager.QueryInstance():GetString('config/probe/text')"));

    // A key the settings file could not keep is the caller's Lua error.
    const std::string badKey = RunLua("Quillmere.CConfigManager.QueryInstance():Set('config/my key', '1')");
    // The message must quote the offending key, here one with a space in it.
    EXPECT_NE(std::string::npos, badKey.find("\"config/my key\"")) << badKey;

    // The three raw message forms and the property on a preview control.
    auto* preview = new CContextScintilla(s_frame);
    // Lua gets a reference to the control, not its ownership: the control is a child of the frame,
    // and this test destroys it at the end.
    luabind::detail::push(State(), preview);
    lua_setglobal(State(), "preview");
    // The types of the last two arguments choose the form: number and string here, two numbers for
    // the length, two strings for the property message further down. The length is 8 because "set
    // text" has eight characters.
    ASSERT_EQ("", RunLua("preview:SendMsg(2181, 0, 'set text')"));  // SCI_SETTEXT
    EXPECT_EQ("8", Value("preview:SendMsg(2006, 0, 0)"));            // SCI_GETLENGTH
    EXPECT_EQ(wxString(wxT("set text")), preview->GetText());
    EXPECT_EQ("number", Value("type(preview:SendProperty('fold', '1'))"));
    EXPECT_EQ(wxString(wxT("1")), preview->GetProperty(wxT("fold")));
    ASSERT_EQ("", RunLua("preview:SendMsg(4004, 'fold.compact', '0')"));  // SCI_SETPROPERTY
    EXPECT_EQ(wxString(wxT("0")), preview->GetProperty(wxT("fold.compact")));

    // The two accepted forms, one argument and five. The call after them has two strings, which
    // fits neither, so it must fail and not fill in the missing flags.
    ASSERT_EQ("", RunLua("Quillmere.CRunningManager.QueryInstance():Run('true') "
                      "Quillmere.CRunningManager.QueryInstance():Run('true', '/', false, false, false)"));
    const std::string wrong = RunLua("Quillmere.CRunningManager.QueryInstance():Run('true', '/')");
    // The error has to list both candidates. Their signatures name the class first, because the
    // object counts as the first parameter.
    EXPECT_NE(std::string::npos, wrong.find("No matching overload found for 'Run'")) << wrong;
    EXPECT_NE(std::string::npos, wrong.find("Run(CRunningManager, string)")) << wrong;
    EXPECT_NE(std::string::npos, wrong.find("Run(CRunningManager, string, string, boolean, boolean, boolean)"))
        << wrong;
    // The dot call passes an output pane as the object. A wrong object is reported like any wrong
    // argument, as an overload mismatch that shows the expected signature.
    const std::string onWrongObject = RunLua("preview.SendProperty(Quillmere.CGW.GetPluginsOutput(), 'a', 'b')");
    EXPECT_NE(std::string::npos, onWrongObject.find("SendProperty(CContextScintilla, string, string)"))
        << onWrongObject;
    preview->Destroy();
    qmtest::PumpPending();
}

TEST_F(Registrations, ThePluginListHasAReadOnlyDescription)
{
    // The global registry is used again by the checks below. EndPluginsInfo must be false right
    // after the start, which means that there is an entry for GetPluginsInfo to return.
    ASSERT_EQ("", RunLua("registry = Quillmere.CPluginsRegistry.QueryInstance() registry:StartPluginsInfo()"));
    EXPECT_EQ("false", Value("registry:EndPluginsInfo()"));
    EXPECT_NE(std::string::npos, Value("registry:GetPluginsInfo().strDescription").find("plugin.xml"));
    // The walk is started again so that GetPluginsInfo has an entry to give, and the error comes
    // from the assignment and not from the read before it.
    const std::string error = RunLua("registry:StartPluginsInfo() registry:GetPluginsInfo().strDescription = 'x'");
    EXPECT_NE(std::string::npos, error.find("read-only")) << error;
}

// A script may keep a view after its window is gone; using it then is a Lua
// error, never a use of freed memory.
TEST_F(Registrations, AViewKeptAfterItsWindowIsGoneIsALuaError)
{
    auto* preview = new CContextScintilla(s_frame);
    luabind::detail::push(State(), preview);
    lua_setglobal(State(), "kept");
    // Shows that the reference works while the window lives, so the errors below can only come
    // from its destruction. A new control is empty, hence length 0.
    EXPECT_EQ("0", Value("kept:SendMsg(2006, 0, 0)"));

    preview->Destroy();
    qmtest::PumpPending();
    // Covers SendMsg with a number, SendMsg with a string and SendProperty, since each overload
    // has to check the object for itself.
    for (const char* use : {"kept:SendMsg(2006, 0, 0)", "kept:SendMsg(2181, 0, 'x')", "kept:SendProperty('a', 'b')"})
    {
        const std::string error = RunLua(use);
        EXPECT_NE(std::string::npos, error.find("the CContextScintilla object no longer exists")) << use << error;
    }
    // Dropping the reference and collecting at once runs its clean-up here, after the window has
    // gone, and not at some later point in another test.
    ASSERT_EQ("", RunLua("kept = nil collectgarbage('collect')"));
}

TEST_F(Registrations, AnEditorViewKeptAfterItsTabClosedIsALuaError)
{
    CEditorManager* editors = s_frame->GetEditorManager();
    // A second tab stays open: with none left the frame takes the program's
    // title, which the start-up tests running beside this group look for.
    editors->New();
    // The tab made last is the current one, so it is the one whose view is kept and which Close()
    // removes below.
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    luabind::detail::push(State(), view);
    lua_setglobal(State(), "kept_view");
    EXPECT_EQ("0", Value("kept_view:SendMsg(2006, 0, 0)"));

    editors->Close();
    qmtest::PumpPending();
    // Only the pointer values are compared, as the old view must not be dereferenced any more. If
    // it were still the current view, the checks below would prove nothing.
    ASSERT_NE(view, editors->GetCurrentScintillaView());
    // The expected wording differs from that for the preview control because an editor view
    // reaches Lua as the scripting module's object, and that runtime reports the loss.
    for (const char* use : {"kept_view:GetFilePath()", "kept_view:SendMsg(2006, 0, 0)", "kept_view:SetEncoding('x')",
                            "kept_view:GetBytes(0, 1)"})
    {
        const std::string error = RunLua(use);
        EXPECT_NE(std::string::npos, error.find("the 'CScintillaView *' object no longer exists")) << use << error;
    }
    ASSERT_EQ("", RunLua("kept_view = nil collectgarbage('collect')"));
    // Two tabs were opened and one closed, so this holds only if no tab was open when the test
    // began.
    EXPECT_EQ(1, editors->GetEditorCount());
}

TEST_F(Registrations, AnEditorViewGivesItsOwnBytesBetweenTwoPositionsWhateverTheLocale)
{
    CEditorManager* editors = s_frame->GetEditorManager();
    // A tab stays open afterwards (see the test above).
    if (editors->GetEditorCount() == 0)
        editors->New();
    editors->New();
    CScintillaView* view = editors->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    // UTF-8 text and two bytes that are no UTF-8, as the control holds them.
    const std::string bytes = "caf\xC3\xA9 \xFF\xFE end";
    // The byte count is passed along with the pointer, so the length does not have to be worked
    // out from text that is not valid UTF-8.
    view->AppendTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    luabind::detail::push(State(), view);
    lua_setglobal(State(), "bytes_view");
    // With a null name setlocale only reports the current locale. The answer is copied because
    // later calls may overwrite the string it points to, and it is needed to restore the locale at
    // the end.
    const std::string locale = setlocale(LC_ALL, nullptr);
    for (const char* name : {"C.UTF-8", "C"})
    {
        // A null result means that the locale is not available and the old one still holds, so the
        // cases would run under the wrong name.
        ASSERT_NE(nullptr, setlocale(LC_ALL, name));
        // The text has 12 bytes, at positions 0 to 11, and the end position is not included: 3 to
        // 5 gives the two bytes of the accented letter. Positions outside the text are moved to
        // its nearest end, so -5 to 3 reads 0 to 3, and 2000 to 3000 is empty. Reversed positions
        // are swapped, so 8, 3 gives the five bytes from 3 to 7.
        const struct
        {
            const char* call;
            std::string expected;
        } cases[] = {
            {"bytes_view:GetBytes(0, 1000)", bytes},
            {"bytes_view:GetBytes(3, 5)", "\xC3\xA9"},
            {"bytes_view:GetBytes(8, 3)", bytes.substr(3, 5)},
            {"bytes_view:GetBytes(-5, 3)", "caf"},
            {"bytes_view:GetBytes(4, 4)", ""},
            {"bytes_view:GetBytes(2000, 3000)", ""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.expected, Value(c.call)) << name << ": " << c.call;
    }
    setlocale(LC_ALL, locale.c_str());
    ASSERT_EQ("", RunLua("bytes_view = nil collectgarbage('collect')"));
    // Appending has made the document modified. The save point marks it as unchanged before the
    // tab is closed.
    view->SetSavePoint();
    editors->Close();
    qmtest::PumpPending();
}

// No extension under "quillmere.ui.splash" in this group: publishing the
// suite names leaves what the start-up module put there.
TEST(SuiteNames, AnEmptySplashPointLeavesTheTableAlone)
{
    // The table gets a known entry first. "kept 1" below then shows both that the entry survived
    // and that none was added.
    ASSERT_EQ("", RunLua("Quillmere_suite_name_collection = {'kept'}"));
    CLuaInterpreterHolder::Instance().PrepareSuiteNames();
    EXPECT_EQ("kept 1", Value("Quillmere_suite_name_collection[1] .. ' ' .. #Quillmere_suite_name_collection"));
}
